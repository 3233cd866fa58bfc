/*
 * Takes one request on one audio source from loading its clip to its end. `Load` asks the loader,
 * `OnAudioLoaded` starts the source, and the end is reported through `onAudioFinished`, either by
 * a timer or by a fade-out that has run its course. The owner drives fades by calling
 * `UpdateFade`. The handlers and the request's fields must be set before `Load`, because the
 * loader may deliver at once.
 */
#include "Quorvel.SoundAndCamera/SfxPlayingData.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Quorvel.Utils/Timer.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/SafeInvoke.h"
#include "engine/core/Time.h"

namespace Quorvel::Common::Sound {

LoadAudioDelegate SfxPlayingData::LoadAudioClip;
ReleaseAudioDelegate SfxPlayingData::ReleaseAudioClip;

namespace {

constexpr float kPauseFadeSeconds = 1.f;
// A loop timer that fires with less than this left of the pass (the game clock ran a little
// behind the audio) counts from the end of the next pass, so that the callback runs once.
constexpr float kLoopTimerSlack = 0.02f;

float Now() {
    return float(Engine::Time::unscaledTime());
}

}  // namespace

SfxPlayingData::SfxPlayingData(Engine::AudioSource* s)
    : source(s),
      mOnLoopAudioTimer(this, &SfxPlayingData::OnLoopAudioTimer),
      mOnAudioFinished(this, &SfxPlayingData::OnAudioFinishedTimer) {}

// The timer's callback is bound to this record, so it must not outlive it.
SfxPlayingData::~SfxPlayingData() {
    CancelEndTimer();
}

void SfxPlayingData::Load(const AudioLoadedDelegate& delivery) {
    if (!LoadAudioClip) {
        Engine::Log::Error("[SoundManager] no audio loader: Init was not called");
        OnAudioLoaded(nullptr);
        return;
    }
    LoadAudioClip(folder, sfx, delivery);
}

// `onLoaded` comes first because it decides whether the request still stands; a false answer
// leaves the source untouched.
void SfxPlayingData::OnAudioLoaded(std::shared_ptr<Engine::AudioClip> clip) {
    if (!onLoaded || !onLoaded(*this, clip)) {
        return;
    }
    Engine::AudioSource* s = source.Get();
    if (s == nullptr) {
        return;
    }
    s->SetClip(clip);
    // Loading time counts against the delay: of a 2 s delay, 1.5 s are left if the clip took 0.5
    // s.
    const float delay = std::max(0.f, mStartTime - Now());
    if (delay > 0.f) {
        s->PlayDelayed(delay);
    } else {
        s->Play();
    }
    // A loop nobody listens to needs no timer.
    if (!s->loop() || mCallback) {
        RegisterEndTimer(delay + PlayingLength(clip->length()));
    }
    // `FadeTo` sets `timer` to 0, so the negative start has to be written after it.
    if (mFadeIn > 0.f) {
        s->SetVolume(0.f);
        FadeTo(eFadingStatus::Fading, mVolume, mFadeIn);
        volumeFrom = 0.f;
        timer = -delay;  // the fade begins when the sound does
    }
}

// A 3 s clip at pitch 1.5 plays for 2 s. A pitch of 0 or less gives the plain length, which avoids
// dividing by zero.
float SfxPlayingData::PlayingLength(float clipSeconds) const {
    Engine::AudioSource* s = source.Get();
    float pitch = s ? s->pitch() : 1.f;
    if (s && s->outputAudioMixerGroup()) {
        pitch *= s->outputAudioMixerGroup()->EffectivePitch();
    }
    return pitch > 0.f ? clipSeconds / pitch : clipSeconds;
}

void SfxPlayingData::RegisterEndTimer(float seconds) {
    CancelEndTimer();
    Engine::AudioSource* s = source.Get();
    if (s == nullptr) {
        return;
    }
    mTimerId =
        Quorvel::Utils::Timer::Register(seconds, s->loop() ? mOnLoopAudioTimer : mOnAudioFinished);
}

void SfxPlayingData::CancelEndTimer() {
    if (mTimerId != 0) {
        Quorvel::Utils::Timer::Unregister(mTimerId);
        mTimerId = 0;
    }
}

// The next timer is set before the callback runs, so a callback that stops the request cancels it
// too. For a 4 s clip at pitch 1, a source at 3.99 s has 0.01 s left, under the slack, so the
// timer gets 4.01 s.
void SfxPlayingData::OnLoopAudioTimer() {
    mTimerId = 0;
    Engine::AudioSource* s = source.Get();
    if (s != nullptr && s->clip()) {
        float left = PlayingLength(s->clip()->length() - s->time());
        if (left < kLoopTimerSlack) {
            left += PlayingLength(s->clip()->length());
        }
        RegisterEndTimer(left);
    }
    if (mCallback) {
        // Copied because the callback may end the request, which resets both members.
        const int32_t requestId = id;
        const SfxCallback callback = mCallback;
        Engine::InvokeSafely("[SoundManager] loop callback", [&] { callback(requestId); });
    }
}

void SfxPlayingData::OnAudioFinishedTimer() {
    mTimerId = 0;
    if (onAudioFinished) {
        onAudioFinished(*this, false);
    }
}

// `duration` holds a rate: 0.5 s is stored as 2. Starting from the source's present volume lets a
// new fade replace a running one without a jump.
void SfxPlayingData::FadeTo(eFadingStatus status, float to, float seconds) {
    Engine::AudioSource* s = source.Get();
    fadingStatus = status;
    timer = 0.f;
    duration = seconds > 0.f ? 1.f / seconds : 1e9f;  // no length: done on the next step
    volumeFrom = s ? s->volume() : 0.f;
    volumeTo = to;
    if (onBeginFading) {
        onBeginFading(*this);
    }
}

bool SfxPlayingData::UpdateFade(float deltaTime) {
    if (fadingStatus == eFadingStatus::None) {
        return true;
    }
    timer += deltaTime;
    const float p = timer * duration;
    // A sine ease: slow at both ends, so a fade neither starts nor ends with a step.
    const float e =
        0.5f + 0.5f * std::sin((std::clamp(p, 0.f, 1.f) - 0.5f) * std::numbers::pi_v<float>);
    Engine::AudioSource* s = source.Get();
    if (s != nullptr) {
        s->SetVolume(volumeFrom + (volumeTo - volumeFrom) * e);
    }
    if (p < 1.f) {
        return false;
    }
    const eFadingStatus ended = fadingStatus;
    fadingStatus = eFadingStatus::None;
    if (ended == eFadingStatus::FadingStop) {
        if (onAudioFinished) {
            onAudioFinished(*this, true);
        }
    } else if (ended == eFadingStatus::FadingPause && s != nullptr) {
        s->Pause();
    }
    return true;
}

// The timer goes first: it would count on while the source stands still and end the request early.
void SfxPlayingData::Pause(bool fade) {
    CancelEndTimer();
    if (fade) {
        FadeTo(eFadingStatus::FadingPause, 0.f, kPauseFadeSeconds);
    } else if (Engine::AudioSource* s = source.Get()) {
        s->Pause();
    }
}

void SfxPlayingData::Resume(bool fade) {
    Engine::AudioSource* s = source.Get();
    if (s == nullptr) {
        return;
    }
    s->UnPause();
    if (fade) {
        FadeTo(eFadingStatus::Fading, mVolume, kPauseFadeSeconds);
    } else {
        if (fadingStatus == eFadingStatus::FadingPause) {
            fadingStatus = eFadingStatus::None;  // a pause still fading out is called off
        }
        s->SetVolume(mVolume);
    }
    // A 5 s clip resumed at 2 s gets a 3 s timer at pitch 1.
    if (const auto& clip = s->clip()) {
        if (!s->loop() || mCallback) {
            RegisterEndTimer(PlayingLength(clip->length() - s->time()));
        }
    }
}

// Without the cancel, an old timer could end the next request that uses this record.
void SfxPlayingData::StopSource() {
    CancelEndTimer();
    if (Engine::AudioSource* s = source.Get()) {
        s->Stop();
    }
}

}  // namespace Quorvel::Common::Sound
