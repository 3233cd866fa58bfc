#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Quorvel.SoundAndCamera/SoundDelegates.h"
#include "Quorvel.Utils/TimerData.h"
#include "engine/core/Ref.h"

namespace Engine {
class AudioSource;
}

namespace Quorvel::Common::Sound {

/// What a pooled source's volume is doing.
enum class eFadingStatus : int32_t {
    None = 0,
    /// Toward `volumeTo`, then keeps playing.
    Fading = 1,
    /// To 0, then pauses.
    FadingPause = 2,
    /// To 0, then stops.
    FadingStop = 3,
};

/// One pooled audio source (on its own object "Audio" under the sound root) and the request
/// it plays. Owned by the sound manager (through `std::shared_ptr`, so that a late clip
/// delivery can tell whether its record still exists); reused, first in first out, once its
/// request ends. Main thread.
class SfxPlayingData : public std::enable_shared_from_this<SfxPlayingData> {
public:
    /// The clip loader and releaser of the process (`SoundManagerBase::Init`).
    static LoadAudioDelegate LoadAudioClip;
    static ReleaseAudioDelegate ReleaseAudioClip;

    /// Wraps a source; the manager wires the three handlers.
    explicit SfxPlayingData(Engine::AudioSource* source);
    ~SfxPlayingData();
    SfxPlayingData(const SfxPlayingData&) = delete;
    SfxPlayingData& operator=(const SfxPlayingData&) = delete;

    Engine::Ref<Engine::AudioSource> source;
    /// The request id; -1 while pooled.
    int32_t id = -1;
    std::string folder;
    std::string sfx;
    /// The requested volume, 0..1.
    float mVolume = 1.f;
    bool voice = false;
    /// Seconds of fade-in.
    float mFadeIn = 0.f;
    /// Unscaled time (seconds) at which the sound is to start.
    float mStartTime = 0.f;
    /// The request's end callback.
    SfxCallback mCallback;
    eFadingStatus fadingStatus = eFadingStatus::None;
    /// The fade's clock (seconds; negative while a delay runs out) and rate (1 / seconds).
    float timer = 0.f;
    float duration = 0.f;
    float volumeFrom = 0.f;
    float volumeTo = 0.f;
    /// The manager's handlers: a delivered clip (false: the request is gone, do not play),
    /// the start of a fade, and the end of the request (manually stopped or finished).
    Engine::Delegate<bool(SfxPlayingData& data, const std::shared_ptr<Engine::AudioClip>& clip)>
        onLoaded;
    Engine::Delegate<void(SfxPlayingData& data)> onBeginFading;
    Engine::Delegate<void(SfxPlayingData& data, bool manuallyStop)> onAudioFinished;
    /// The end (or loop) timer on the game clock; 0 when none.
    uint64_t mTimerId = 0;

    /// Asks the loader for `folder` + `sfx`, to be delivered to `delivery` (the manager's,
    /// which matches it to this request, so a late one for a request that ended is released
    /// unplayed).
    void Load(const AudioLoadedDelegate& delivery);
    /// A delivered clip: through the manager's handler, then put on the source and started
    /// (after what is left of the delay), with its end timer and its fade-in.
    void OnAudioLoaded(std::shared_ptr<Engine::AudioClip> clip);
    /// Starts a fade of `status` from the current volume to `to` over `seconds`.
    void FadeTo(eFadingStatus status, float to, float seconds);
    /// One step of the running fade (unscaled seconds); true when the fade ends now.
    bool UpdateFade(float deltaTime);
    /// Pauses now, or fades to silence over 1 s and then pauses; the end timer is cancelled.
    void Pause(bool fade);
    /// Un-pauses now at the requested volume, or fades back to it over 1 s; the end timer is
    /// registered again for what is left of the clip.
    void Resume(bool fade);
    /// Stops the source and cancels the end timer.
    void StopSource();
    /// The clip's playing time in seconds, counting the pitch of the source and its group.
    float PlayingLength(float clipSeconds) const;

private:
    void RegisterEndTimer(float seconds);
    void CancelEndTimer();
    void OnLoopAudioTimer();
    void OnAudioFinishedTimer();

    Quorvel::Utils::TimerCallback mOnLoopAudioTimer;
    Quorvel::Utils::TimerCallback mOnAudioFinished;
};

}  // namespace Quorvel::Common::Sound
