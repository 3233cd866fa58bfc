/*
 * Gives the game one shared place to start effects, voices and music. The public play methods
 * build an SfxData from a clip folder and a name, set what differs (volume, delay, fade, loop),
 * and pass it to an internal player. The resulting id goes through Record, which lets a test
 * observe the call, and back to the caller. Overloads without a callback forward to the full one
 * with an empty callback. Button clicks anywhere in the UI also play a sound while the instance
 * lives.
 */
#include "game/sound/SoundManager.h"

#include "engine/core/Time.h"
#include "engine/ui/Button.h"

namespace Quorvel::Tobrivanto {

using Common::Sound::SfxData;

std::unique_ptr<SoundManager> SoundManager::s_instance;

namespace {
// A function-local static is built on first use and does not belong to the instance, so a recorder
// that has been set stays in place across Shutdown.
SoundManager::PlayRecorder& recorder() {
    static SoundManager::PlayRecorder r;
    return r;
}
}  // namespace

SoundManager::SoundManager() : mOnAnyClick(this, &SoundManager::OnAnyButtonClick) {
    Engine::Button::onAnyClick().Add(mOnAnyClick);
}

// The button event is not owned by this object, so the handler must be taken off it here; a later
// click would otherwise call into a destroyed manager.
SoundManager::~SoundManager() {
    Engine::Button::onAnyClick().Remove(mOnAnyClick);
}

void SoundManager::OnAnyButtonClick() {
    PlayAudio(CLICK_SFX);
}

void SoundManager::SetPlayRecorderForTests(PlayRecorder r) {
    recorder() = std::move(r);
}

// The sound has already been started when this runs, because the id is an argument. The recorder
// is told of failed plays too, with whatever id they returned.
int32_t SoundManager::Record(const std::string& folder, const std::string& sfx, int32_t id) {
    if (recorder()) {
        recorder()(folder, sfx, id);
    }
    return id;
}

// Created on first use, and again on the first call after Shutdown, so a late caller brings back a
// fresh manager with no burst history.
SoundManager& SoundManager::instance() {
    if (!s_instance) {
        s_instance.reset(new SoundManager());
    }
    return *s_instance;
}

void SoundManager::Shutdown() {
    s_instance.reset();
}

void SoundManager::ResetInstanceForTests() {
    Shutdown();
}

SfxData SoundManager::Effect(const std::string& sfx, float volume) {
    SfxData d = SfxData::GetSfxData(AUDIO_CLIP_PATH, sfx);
    d.volume = volume;
    return d;
}

int32_t SoundManager::PlayAudio(const std::string& sfx, float volume) {
    return PlayAudio(sfx, SfxCallback(), volume);
}

int32_t SoundManager::PlayAudio(const std::string& sfx, const SfxCallback& callback, float volume) {
    return Record(AUDIO_CLIP_PATH, sfx, PlayAudioInternal(Effect(sfx, volume), callback));
}

int32_t SoundManager::PlayAudioBurst(const std::string& sfx, float volume) {
    // Unscaled time keeps the gap the same in real time when the game is slowed or paused.
    const double now = Engine::Time::unscaledTime();
    const auto it = mBurstStarts.find(sfx);
    // The middle test covers a clock that has gone back. With a stored start of 50 and now at 2,
    // the difference is -48, which is below the gap, and the sound would stay silent until the
    // clock passed 50 again.
    if (it != mBurstStarts.end() && now >= it->second && now - it->second < BURST_GAP) {
        // A suppressed call returns before PlayAudio, so the recorder does not see it.
        return -1;
    }
    const int32_t id = PlayAudio(sfx, volume);
    // Only a start that succeeded opens a new gap; a failed one leaves the next call free to try
    // at once.
    if (id >= 0) {
        mBurstStarts[sfx] = now;
    }
    return id;
}

int32_t SoundManager::PlayAudioDelay(const std::string& sfx, float delay, float volume) {
    return PlayAudioDelay(sfx, delay, SfxCallback(), volume);
}

int32_t SoundManager::PlayAudioDelay(const std::string& sfx, float delay,
                                     const SfxCallback& callback, float volume) {
    SfxData d = Effect(sfx, volume);
    d.delay = delay;
    return Record(AUDIO_CLIP_PATH, sfx, PlayAudioInternal(d, callback));
}

int32_t SoundManager::PlayFadeInAudio(const std::string& sfx, float fadein, float volume) {
    return PlayFadeInAudio(sfx, fadein, SfxCallback(), volume);
}

int32_t SoundManager::PlayFadeInAudio(const std::string& sfx, float fadein,
                                      const SfxCallback& callback, float volume) {
    SfxData d = Effect(sfx, volume);
    d.fadein = fadein;
    return Record(AUDIO_CLIP_PATH, sfx, PlayAudioInternal(d, callback));
}

int32_t SoundManager::PlayAudioAtPoint(const std::string& sfx, const Engine::Vector3& pos,
                                       float volume) {
    return PlayAudioAtPoint(sfx, 0.f, pos, SfxCallback(), volume);
}

int32_t SoundManager::PlayAudioAtPoint(const std::string& sfx, const Engine::Vector3& pos,
                                       const SfxCallback& callback, float volume) {
    return PlayAudioAtPoint(sfx, 0.f, pos, callback, volume);
}

int32_t SoundManager::PlayAudioAtPoint(const std::string& sfx, float delay,
                                       const Engine::Vector3& pos, float volume) {
    return PlayAudioAtPoint(sfx, delay, pos, SfxCallback(), volume);
}

// The other point overloads end here, passing a delay of 0 when they take none.
int32_t SoundManager::PlayAudioAtPoint(const std::string& sfx, float delay,
                                       const Engine::Vector3& pos, const SfxCallback& callback,
                                       float volume) {
    SfxData d = Effect(sfx, volume);
    d.delay = delay;
    return Record(AUDIO_CLIP_PATH, sfx, Play3DAudioInternal(d, pos, callback));
}

int32_t SoundManager::PlayLoopAudio(const std::string& sfx, float volume) {
    SfxData d = Effect(sfx, volume);
    d.loop = true;
    return Record(AUDIO_CLIP_PATH, sfx, PlayAudioInternal(d, {}));
}

int32_t SoundManager::PlayLoopFadeInAudio(const std::string& sfx, float fadein, float volume) {
    SfxData d = Effect(sfx, volume);
    d.loop = true;
    d.fadein = fadein;
    return Record(AUDIO_CLIP_PATH, sfx, PlayAudioInternal(d, {}));
}

int32_t SoundManager::PlayLoopAudioAtPoint(const std::string& sfx, const Engine::Vector3& pos,
                                           float volume) {
    SfxData d = Effect(sfx, volume);
    d.loop = true;
    return Record(AUDIO_CLIP_PATH, sfx, Play3DAudioInternal(d, pos, {}));
}

int32_t SoundManager::PlayAudioPitch(const std::string& sfx, float pitch, float volume) {
    return PlayAudioPitch(sfx, pitch, SfxCallback(), volume);
}

int32_t SoundManager::PlayAudioPitch(const std::string& sfx, float pitch,
                                     const SfxCallback& callback, float volume) {
    return Record(AUDIO_CLIP_PATH, sfx,
                  PlayAudioPitchInternal(Effect(sfx, volume), pitch, callback));
}

int32_t SoundManager::PlayVoice(const std::string& sfx, float volume) {
    return PlayVoice(sfx, SfxCallback(), volume);
}

int32_t SoundManager::PlayVoice(const std::string& sfx, const SfxCallback& callback, float volume) {
    SfxData d = SfxData::GetSfxData(VOICE_CLIP_PATH, sfx);
    d.volume = volume;
    return Record(VOICE_CLIP_PATH, sfx, PlayVoiceInternal(d, callback));
}

void SoundManager::PlayMusic(const std::string& sfx) {
    // Music must be started before the next line, since its id is not returned here but read back
    // through currentMusicId.
    PlayMusicInternal(SfxData::GetSfxData(BACKGROUND_PATH, sfx));
    Record(BACKGROUND_PATH, sfx, currentMusicId());
}

}  // namespace Quorvel::Tobrivanto
