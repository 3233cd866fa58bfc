/*
 * Keeps the enabled listeners in the order they were enabled, so the front one is in use and the
 * next takes over when it is disabled.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"

namespace Engine {

namespace {
std::vector<Ref<AudioListener>>& Enabled() {
    static std::vector<Ref<AudioListener>> list;
    return list;
}
}  // namespace

AudioListener* AudioListener::Active() {
    auto& list = Enabled();
    // References that test false are dropped first, so the front one can be used.
    std::erase_if(list, [](const Ref<AudioListener>& r) { return !r; });
    return list.empty() ? nullptr : list.front().Get();
}

void AudioListener::OnEnable() {
    AudioListener* active = Active();
    if (active != nullptr) {
        Log::Warning("more than one audio listener is enabled; '{}' is heard, not '{}'",
                     active->name(), name());
    }
    // Queued even while another is heard.
    Enabled().push_back(Ref<AudioListener>(this));
}

void AudioListener::OnDisable() {
    std::erase(Enabled(), Ref<AudioListener>(this));
}

}  // namespace Engine
