/*
 * Keeps the process-wide output rate in one int and clamps it on every write, so a request for
 * 4000 stores 8000.
 */
#include "engine/audio/AudioSettings.h"

#include <algorithm>

namespace Engine {

namespace {
int g_outputRate = AudioSettings::kDefaultOutputSampleRate;
}

int AudioSettings::outputSampleRate() {
    return g_outputRate;
}

void AudioSettings::SetOutputSampleRate(int framesPerSecond) {
    g_outputRate = std::clamp(framesPerSecond, 8000, 192000);
}

}  // namespace Engine
