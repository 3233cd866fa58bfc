#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Delegate.h"

namespace Engine {
class AudioClip;
}

namespace Quorvel::Common::Sound {

/// Receives a requested clip, or null when there is none at that path.
using AudioLoadedDelegate = Engine::Delegate<void(std::shared_ptr<Engine::AudioClip> clip)>;
/// Asks for the clip at `folder` + `audio` and hands it (or null) to `onLoaded`, at once or
/// later.
using LoadAudioDelegate = Engine::Delegate<void(const std::string& folder, const std::string& audio,
                                                const AudioLoadedDelegate& onLoaded)>;
/// Takes back a clip the sound manager no longer plays.
using ReleaseAudioDelegate = Engine::Delegate<void(const std::shared_ptr<Engine::AudioClip>& clip)>;
/// Told the id of a request when it ends (a one-shot) or finishes a pass (a loop).
using SfxCallback = Engine::Delegate<void(int32_t id)>;

}  // namespace Quorvel::Common::Sound
