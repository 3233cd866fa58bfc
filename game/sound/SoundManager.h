#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Quorvel.SoundAndCamera/SoundManagerBase.h"

namespace Quorvel::Tobrivanto {

/// The game's sound manager: the play operations the game uses, with the resource folders
/// fixed. Every operation returns the request's id, or -1 when nothing was started; `volume`
/// is 0..1 and `delay`/`fadein` are seconds. Made on first use (needs a running runtime) and
/// kept for the process.
class SoundManager final : public Common::Sound::SoundManagerBase {
public:
    using SfxCallback = Common::Sound::SfxCallback;

    static constexpr const char* AUDIO_CLIP_PATH = "Sound/Sfx/";
    static constexpr const char* BACKGROUND_PATH = "Sound/BGM/";
    static constexpr const char* VOICE_CLIP_PATH = "Sound/Voice/";

    static SoundManager& instance();
    /// Destroys the instance with its sources and timers, which live in the running runtime;
    /// called when the game quits. The next `instance()` makes a new one.
    static void Shutdown();
    /// The same as `Shutdown`, for tests that start a new runtime.
    static void ResetInstanceForTests();

    /// A 2D effect on the sound group.
    int32_t PlayAudio(const std::string& sfx, float volume = 1.f);
    int32_t PlayAudio(const std::string& sfx, const SfxCallback& callback, float volume = 1.f);
    /// A 2D effect after `delay` seconds.
    int32_t PlayAudioDelay(const std::string& sfx, float delay, float volume = 1.f);
    int32_t PlayAudioDelay(const std::string& sfx, float delay, const SfxCallback& callback,
                           float volume = 1.f);
    /// A 2D effect fading in over `fadein` seconds.
    int32_t PlayFadeInAudio(const std::string& sfx, float fadein, float volume = 1.f);
    int32_t PlayFadeInAudio(const std::string& sfx, float fadein, const SfxCallback& callback,
                            float volume = 1.f);
    /// A 3D effect at world position `pos`.
    int32_t PlayAudioAtPoint(const std::string& sfx, const Engine::Vector3& pos,
                             float volume = 1.f);
    int32_t PlayAudioAtPoint(const std::string& sfx, const Engine::Vector3& pos,
                             const SfxCallback& callback, float volume = 1.f);
    int32_t PlayAudioAtPoint(const std::string& sfx, float delay, const Engine::Vector3& pos,
                             float volume = 1.f);
    int32_t PlayAudioAtPoint(const std::string& sfx, float delay, const Engine::Vector3& pos,
                             const SfxCallback& callback, float volume = 1.f);
    /// A looping 2D effect.
    int32_t PlayLoopAudio(const std::string& sfx, float volume = 1.f);
    /// A looping 2D effect fading in.
    int32_t PlayLoopFadeInAudio(const std::string& sfx, float fadein, float volume = 1.f);
    /// A looping 3D effect.
    int32_t PlayLoopAudioAtPoint(const std::string& sfx, const Engine::Vector3& pos,
                                 float volume = 1.f);
    /// An effect on the pitch group, whose pitch ("Fx_Pitch") is set to `pitch` first.
    int32_t PlayAudioPitch(const std::string& sfx, float pitch, float volume = 1.f);
    int32_t PlayAudioPitch(const std::string& sfx, float pitch, const SfxCallback& callback,
                           float volume = 1.f);
    /// A voice line on the voice group; the music is ducked while it plays.
    int32_t PlayVoice(const std::string& sfx, float volume = 1.f);
    int32_t PlayVoice(const std::string& sfx, const SfxCallback& callback, float volume = 1.f);
    /// The background music, looping; another track fades out first.
    void PlayMusic(const std::string& sfx);

private:
    SoundManager() = default;
    static Common::Sound::SfxData Effect(const std::string& sfx, float volume);

    static std::unique_ptr<SoundManager> s_instance;
};

}  // namespace Quorvel::Tobrivanto
