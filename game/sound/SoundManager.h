#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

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
    /// Effect every button click plays.
    static constexpr const char* CLICK_SFX = "ui_click";
    /// Seconds (unscaled) within which a second `PlayAudioBurst` of the same effect is dropped.
    static constexpr float BURST_GAP = 0.06f;

    /// Sees every play request with its folder, clip and id (-1 when nothing was started).
    using PlayRecorder =
        std::function<void(const std::string& folder, const std::string& sfx, int32_t id)>;
    /// Installs (or, with an empty one, removes) the recorder; kept across `Shutdown`.
    static void SetPlayRecorderForTests(PlayRecorder recorder);

    static SoundManager& instance();
    /// Destroys the instance with its sources and timers, which live in the running runtime;
    /// called when the game quits. The next `instance()` makes a new one.
    static void Shutdown();
    /// The same as `Shutdown`, for tests that start a new runtime.
    static void ResetInstanceForTests();

    /// A 2D effect on the sound group.
    int32_t PlayAudio(const std::string& sfx, float volume = 1.f);
    int32_t PlayAudio(const std::string& sfx, const SfxCallback& callback, float volume = 1.f);
    /// A 2D effect, dropped (-1) when the same effect was started through here less than
    /// `BURST_GAP` seconds ago: many pick-ups in one frame sound once, not stacked.
    int32_t PlayAudioBurst(const std::string& sfx, float volume = 1.f);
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

    ~SoundManager() override;

private:
    SoundManager();
    static Common::Sound::SfxData Effect(const std::string& sfx, float volume);
    static int32_t Record(const std::string& folder, const std::string& sfx, int32_t id);
    void OnAnyButtonClick();

    Engine::Delegate<void()> mOnAnyClick;
    std::unordered_map<std::string, double> mBurstStarts;  // effect -> unscaled start time

    static std::unique_ptr<SoundManager> s_instance;
};

}  // namespace Quorvel::Tobrivanto
