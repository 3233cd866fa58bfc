#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Quorvel.SoundAndCamera/SfxData.h"
#include "Quorvel.SoundAndCamera/SfxPlayingData.h"
#include "Quorvel.SoundAndCamera/SoundDelegates.h"
#include "Quorvel.Utils/IUpdater.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace Engine {
class AudioMixer;
class AudioMixerGroup;
class GameObject;
class Prefab;
}  // namespace Engine

namespace Quorvel::Common::Sound {

class Audio3DSettings;

/// Plays effects, voice lines and one music track through pooled audio sources routed into
/// the groups of the master mixer. Every request gets an id (1, 2, 3, …) by which it can be
/// stopped, faded out or queried; requests may be delayed, faded in, looped, placed in 3D or
/// pitched. Fades are sine-shaped on unscaled time; while a voice line plays the music is
/// ducked to 20 %. The music and sound volumes are user settings kept in the preferences and
/// applied as mixer levels in dB. Ends are timed on the game clock (`Quorvel::Utils::Timer`).
/// Lives for the process (the game's subclass is a singleton); main thread only.
class SoundManagerBase {
public:
    static constexpr const char* VOLUME_SOUND = "Volume_Sound";
    static constexpr const char* VOLUME_MUSIC = "Volume_Music";
    static constexpr const char* FX_PITCH = "Fx_Pitch";
    static constexpr const char* KEY_MUSIC_VOLUME = "Setting_MusicVolume";
    static constexpr const char* KEY_SOUND_VOLUME = "Setting_SoundVolume";
    /// Seconds over which the music fades out, in and between tracks.
    static constexpr float MUSIC_FADE_DURATION = 1.f;

    /// The set-up: makes "SoundRoot" (kept through scene loads), loads "Sound/MasterMixer" and
    /// "Sound/Audio3DSettings", finds the groups, reads and applies both volumes and joins the
    /// per-frame updater on unscaled time. Needs a running runtime.
    SoundManagerBase();
    /// Leaves the updater, cancels every end timer and destroys the sound root.
    virtual ~SoundManagerBase();
    SoundManagerBase(const SoundManagerBase&) = delete;
    SoundManagerBase& operator=(const SoundManagerBase&) = delete;

    /// Installs the clip loader and releaser (for the whole process); before the first play.
    void Init(const LoadAudioDelegate& loader, const ReleaseAudioDelegate& releaser);

    /// The user volumes, 0..1. Setting a different value stores it in the preferences as a
    /// float under its key (saved at once) and applies it to the mixer.
    float volumeMusic() const { return mVolumeMusic; }
    void SetVolumeMusic(float volume);
    float volumeSound() const { return mVolumeSound; }
    void SetVolumeSound(float volume);
    /// The 3D settings' maximum distance (500, the sources' own, without settings).
    float MaxDistance() const;

    /// Pauses the music now, or fades it to silence over 1 s first.
    void PauseMusic(bool fade);
    /// Continues the music from where it paused, now or fading in over 1 s.
    void ResumeMusic(bool fade);
    /// Fades the music out over 1 s and forgets it.
    void StopMusic();

    /// The game's pause: every sound playing now holds where it is (its end timer, on game
    /// time, holds with a stopped clock); sounds started meanwhile play. `ResumeAll`
    /// continues the held ones. A second `PauseAll` before `ResumeAll` adds the newer ones.
    void PauseAll();
    void ResumeAll();
    bool allPaused() const { return mAllPaused; }

    /// `FadeOutStop(id, 0)`.
    bool Stop(int32_t id);
    /// Stops a loading or playing request, at once (`fadeout` <= 0) or after a sine fade of
    /// `fadeout` seconds; its callback does not run. False for an unknown id.
    bool FadeOutStop(int32_t id, float fadeout);
    /// True while the request is loading or playing.
    bool IsPlaying(int32_t id) const;
    /// Destroys the objects of every idle pooled source and empties the pool.
    virtual void ReleaseUnused();

    /// The sound root (for tests and tools).
    Engine::GameObject* soundRoot() const;
    /// The music ducking factor, 1 without a voice line, 0.2 while one plays.
    float musicLimit() const { return mVolumeMusicLimit; }
    int32_t currentMusicId() const { return mCurMusicId; }
    /// Pooled sources waiting to be reused.
    size_t idleSources() const { return mCacheList.size(); }

protected:
    int32_t PlayAudioInternal(SfxData sfx, const SfxCallback& callback);
    int32_t Play3DAudioInternal(SfxData sfx, const Engine::Vector3& pos,
                                const SfxCallback& callback);
    int32_t PlayAudioPitchInternal(SfxData sfx, float pitch, const SfxCallback& callback);
    int32_t PlayVoiceInternal(SfxData sfx, const SfxCallback& callback);
    void PlayMusicInternal(SfxData sfx);

private:
    enum class Kind { Effect, Voice, Music };

    int32_t PlayInternal(const SfxData& sfx, Kind kind, bool is3D, const Engine::Vector3& pos,
                         const std::shared_ptr<Engine::AudioMixerGroup>& group,
                         const SfxCallback& callback);
    std::shared_ptr<SfxPlayingData> TakeSource();
    void Pool(SfxPlayingData& data);
    void StopManually(SfxPlayingData& data);
    void ReleaseVoice(SfxPlayingData& data);
    void StartDucking(float to);
    void ApplyMusicVolume();
    void ApplySoundVolume();
    SfxPlayingData* FindRequest(int32_t id) const;
    std::shared_ptr<Engine::AudioMixerGroup> FindGroup(const std::string& path) const;

    bool OnAudioLoaded(SfxPlayingData& data, const std::shared_ptr<Engine::AudioClip>& clip);
    void OnBeginFading(SfxPlayingData& data);
    void OnAudioFinished(SfxPlayingData& data, bool manuallyStop);
    void OnUpdate(float deltaTime);

    Engine::Ref<Engine::GameObject> mSoundRoot;
    std::shared_ptr<Engine::AudioMixer> mMasterMixer;
    std::shared_ptr<Engine::Prefab> m3DSettingsObject;  // keeps the settings alive
    const Audio3DSettings* m3DSettings = nullptr;
    std::shared_ptr<Engine::AudioMixerGroup> mGroupMusic, mGroupSound, mGroupPitch, mGroupVoice;
    int32_t mIdGen = 0;
    float mVolumeMusic = 1.f;
    float mVolumeSound = 1.f;
    float mVolumeMusicLimit = 1.f;
    float mVolumeMusicLimitTimer;  // not-a-number while no ducking change runs
    float mVolumeMusicLimitFrom = 1.f;
    float mVolumeMusicLimitTo = 1.f;
    float mVolumeMusicLimitDuration = 0.f;
    // Requests by id, ascending. Flat lists, not maps: a warm pool plays a sound without
    // allocating.
    using RequestList = std::vector<std::pair<int32_t, std::shared_ptr<SfxPlayingData>>>;
    static RequestList::iterator Find(RequestList& list, int32_t id);
    static RequestList::const_iterator Find(const RequestList& list, int32_t id);
    static void Insert(RequestList& list, int32_t id, std::shared_ptr<SfxPlayingData> data);
    // The loader's delivery for request `id` of the manager with `serial`: played if that
    // manager lives and the request still waits for it, given back otherwise.
    static void DeliverClip(uint32_t serial, int32_t id, std::shared_ptr<Engine::AudioClip> clip);

    uint32_t mSerial = 0;  // tells this manager apart from one built later at the same address

    std::vector<std::shared_ptr<SfxPlayingData>> mCacheList;  // first in, first out
    RequestList mLoadingList;
    RequestList mPlayingList;
    std::vector<int32_t> mHeldByPause;
    bool mAllPaused = false;
    std::vector<SfxPlayingData*> mFadingList;
    std::vector<SfxPlayingData*> mVoiceList;
    std::vector<SfxPlayingData*> mFadingWalk;  // OnUpdate's copy of mFadingList
    std::string mCurMusicFolder;
    std::string mCurMusicSfx;
    int32_t mCurMusicId = -1;
    Engine::Delegate<bool(SfxPlayingData&, const std::shared_ptr<Engine::AudioClip>&)>
        mOnAudioLoaded;
    Engine::Delegate<void(SfxPlayingData&)> mOnBeginFading;
    Engine::Delegate<void(SfxPlayingData&, bool)> mOnAudioFinished;
    Quorvel::Utils::UpdateDelegate mOnUpdate;
    /// Every record made, pooled or busy (they live as long as the manager or until
    /// `ReleaseUnused`).
    std::vector<std::shared_ptr<SfxPlayingData>> mAll;
};

}  // namespace Quorvel::Common::Sound
