#pragma once

namespace Engine {

/// Process-wide audio format. Main thread.
class AudioSettings {
public:
    static constexpr int kDefaultOutputSampleRate = 48000;

    /// Frames per second the mixer renders; clips are resampled to it when loaded.
    static int outputSampleRate();
    /// Changes the rate for clips loaded and mixers built from now on (before the audio
    /// subsystem starts). Clips loaded earlier still play at their pitch: the mixer steps
    /// through every clip at its own rate.
    static void SetOutputSampleRate(int framesPerSecond);
};

}  // namespace Engine
