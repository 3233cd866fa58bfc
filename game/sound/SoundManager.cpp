#include "game/sound/SoundManager.h"

namespace Quorvel::Tobrivanto {

using Common::Sound::SfxData;

std::unique_ptr<SoundManager> SoundManager::s_instance;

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
    return PlayAudioInternal(Effect(sfx, volume), callback);
}

int32_t SoundManager::PlayAudioDelay(const std::string& sfx, float delay, float volume) {
    return PlayAudioDelay(sfx, delay, SfxCallback(), volume);
}

int32_t SoundManager::PlayAudioDelay(const std::string& sfx, float delay,
                                     const SfxCallback& callback, float volume) {
    SfxData d = Effect(sfx, volume);
    d.delay = delay;
    return PlayAudioInternal(d, callback);
}

int32_t SoundManager::PlayFadeInAudio(const std::string& sfx, float fadein, float volume) {
    return PlayFadeInAudio(sfx, fadein, SfxCallback(), volume);
}

int32_t SoundManager::PlayFadeInAudio(const std::string& sfx, float fadein,
                                      const SfxCallback& callback, float volume) {
    SfxData d = Effect(sfx, volume);
    d.fadein = fadein;
    return PlayAudioInternal(d, callback);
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

int32_t SoundManager::PlayAudioAtPoint(const std::string& sfx, float delay,
                                       const Engine::Vector3& pos, const SfxCallback& callback,
                                       float volume) {
    SfxData d = Effect(sfx, volume);
    d.delay = delay;
    return Play3DAudioInternal(d, pos, callback);
}

int32_t SoundManager::PlayLoopAudio(const std::string& sfx, float volume) {
    SfxData d = Effect(sfx, volume);
    d.loop = true;
    return PlayAudioInternal(d, {});
}

int32_t SoundManager::PlayLoopFadeInAudio(const std::string& sfx, float fadein, float volume) {
    SfxData d = Effect(sfx, volume);
    d.loop = true;
    d.fadein = fadein;
    return PlayAudioInternal(d, {});
}

int32_t SoundManager::PlayLoopAudioAtPoint(const std::string& sfx, const Engine::Vector3& pos,
                                           float volume) {
    SfxData d = Effect(sfx, volume);
    d.loop = true;
    return Play3DAudioInternal(d, pos, {});
}

int32_t SoundManager::PlayAudioPitch(const std::string& sfx, float pitch, float volume) {
    return PlayAudioPitch(sfx, pitch, SfxCallback(), volume);
}

int32_t SoundManager::PlayAudioPitch(const std::string& sfx, float pitch,
                                     const SfxCallback& callback, float volume) {
    return PlayAudioPitchInternal(Effect(sfx, volume), pitch, callback);
}

int32_t SoundManager::PlayVoice(const std::string& sfx, float volume) {
    return PlayVoice(sfx, SfxCallback(), volume);
}

int32_t SoundManager::PlayVoice(const std::string& sfx, const SfxCallback& callback, float volume) {
    SfxData d = SfxData::GetSfxData(VOICE_CLIP_PATH, sfx);
    d.volume = volume;
    return PlayVoiceInternal(d, callback);
}

void SoundManager::PlayMusic(const std::string& sfx) {
    PlayMusicInternal(SfxData::GetSfxData(BACKGROUND_PATH, sfx));
}

}  // namespace Quorvel::Tobrivanto
