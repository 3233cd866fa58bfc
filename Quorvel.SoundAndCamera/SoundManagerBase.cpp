/*
 * Turns play calls into requests on reused audio sources and follows each one until it ends. A
 * request waits in `mLoadingList`, moves to `mPlayingList` when its clip arrives, and leaves
 * through `OnAudioFinished`, which hands its record to `Pool` for reuse. `OnUpdate` runs on
 * unscaled time and moves both the fades of single sources and the lowering of music under voices.
 * The music and sound volumes act on the mixer, not on the sources. `Init` must supply the loader
 * before the first play.
 */
#include "Quorvel.SoundAndCamera/SoundManagerBase.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "Quorvel.SoundAndCamera/Audio3DSettings.h"
#include "Quorvel.Utils/GameUpdater.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/SafeInvoke.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"

namespace Quorvel::Common::Sound {

namespace {

constexpr const char* kMixerPath = "Sound/MasterMixer";
constexpr const char* k3DSettingsPath = "Sound/Audio3DSettings";
constexpr float kDuckedMusic = 0.2f;
constexpr float kDuckSeconds = 0.5f;

// Turns a linear volume into decibels for the mixer: 1 gives 0, 0.5 about -6 and 0.1 gives -20.
// Zero has no logarithm, so it maps to the floor of -80, which also bounds very small volumes.
float Level(float linear) {
    return linear > 0.f ? std::max(-80.f, 20.f * std::log10(linear)) : -80.f;
}

// The clamp lets the last step overshoot: a `p` of 1.2 still gives 1, the end of the curve.
float SineEase(float p) {
    return 0.5f + 0.5f * std::sin((std::clamp(p, 0.f, 1.f) - 0.5f) * std::numbers::pi_v<float>);
}

// NaN is tested first because `std::clamp` would let it through: its comparisons with NaN are all
// false.
float ClampVolume(float v) {
    return std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f);
}

// The managers alive now, by serial. A delivery names its manager by serial rather than by
// pointer, so a clip that comes after the manager went is given back instead of reaching
// freed memory. Main thread only; there are one or two. Never destroyed: a manager held by a
// static may go after the other statics at exit.
struct LiveManager {
    uint32_t serial;
    SoundManagerBase* manager;
};
std::vector<LiveManager>& LiveManagers() {
    static auto* managers = new std::vector<LiveManager>();
    return *managers;
}
uint32_t g_lastSerial = 0;

// A failed load delivers null, which leaves nothing to release.
void GiveBack(const std::shared_ptr<Engine::AudioClip>& clip) {
    if (clip && SfxPlayingData::ReleaseAudioClip) {
        SfxPlayingData::ReleaseAudioClip(clip);
    }
}

}  // namespace

// A NaN `mVolumeMusicLimitTimer` means that no ducking change is running. The mixer is loaded
// before the groups are looked up and the volumes applied, since both steps use it. The updater is
// joined last, when the rest is set up.
SoundManagerBase::SoundManagerBase()
    : mVolumeMusicLimitTimer(std::numeric_limits<float>::quiet_NaN()),
      mOnAudioLoaded(this, &SoundManagerBase::OnAudioLoaded),
      mOnBeginFading(this, &SoundManagerBase::OnBeginFading),
      mOnAudioFinished(this, &SoundManagerBase::OnAudioFinished),
      mOnUpdate(this, &SoundManagerBase::OnUpdate) {
    mSerial = ++g_lastSerial;
    LiveManagers().push_back({mSerial, this});
    Engine::GameObject* root = Engine::GameObject::Create("SoundRoot");
    Engine::DontDestroyOnLoad(root);
    mSoundRoot = root;

    mMasterMixer = Engine::Resources::Load<Engine::AudioMixer>(kMixerPath);
    if (!mMasterMixer) {
        Engine::Log::Error("[SoundManager] Fail to load mixer '{0}' !", kMixerPath);
    }
    // The settings are read from the prefab's root without placing a copy in the scene. If none
    // are found, 3D plays use the fixed distances 1 and 500.
    m3DSettingsObject = Engine::Resources::Load<Engine::Prefab>(k3DSettingsPath);
    if (m3DSettingsObject) {
        m3DSettings = m3DSettingsObject->root()->GetComponent<Audio3DSettings>();
    }
    mGroupMusic = FindGroup("Music");
    mGroupSound = FindGroup("Sound");
    mGroupPitch = FindGroup("Sound/Pitch");
    mGroupVoice = FindGroup("Sound/Voice");

    mVolumeMusic = ClampVolume(Engine::PlayerPrefs::GetFloat(KEY_MUSIC_VOLUME, 1.f));
    mVolumeSound = ClampVolume(Engine::PlayerPrefs::GetFloat(KEY_SOUND_VOLUME, 1.f));
    ApplyMusicVolume();
    ApplySoundVolume();
    Quorvel::Utils::GameUpdater::updater().AddUnScaled(mOnUpdate);
}

// Leaving the live list makes a clip that arrives later go back to the releaser. Stopping the
// sources also cancels their end timers. The root is destroyed only while a runtime exists,
// because a manager held by a static may go after it.
SoundManagerBase::~SoundManagerBase() {
    std::erase_if(LiveManagers(), [this](const LiveManager& m) { return m.manager == this; });
    Quorvel::Utils::GameUpdater::updater().Remove(mOnUpdate);
    for (const auto& data : mAll) {
        data->StopSource();
    }
    if (Engine::GameObject* root = mSoundRoot.Get();
        root != nullptr && Engine::Runtime::Current()) {
        Engine::Runtime::Get().DestroyImmediate(root);
    }
}

Engine::GameObject* SoundManagerBase::soundRoot() const {
    return mSoundRoot.Get();
}

// The pair is static, so a later call also changes where clips already in use are given back.
void SoundManagerBase::Init(const LoadAudioDelegate& loader, const ReleaseAudioDelegate& releaser) {
    SfxPlayingData::LoadAudioClip = loader;
    SfxPlayingData::ReleaseAudioClip = releaser;
}

// The search may return several groups, so the one whose name equals the last part of the path is
// taken: "Sound/Pitch" looks for "Pitch". A path without a slash is compared whole, because
// `rfind` then gives `npos` and adding 1 wraps to 0.
std::shared_ptr<Engine::AudioMixerGroup> SoundManagerBase::FindGroup(
    const std::string& path) const {
    if (!mMasterMixer) {
        return nullptr;
    }
    const std::string last = path.substr(path.rfind('/') + 1);
    for (auto& g : mMasterMixer->FindMatchingGroups(path)) {
        if (g->name() == last) {
            return g;
        }
    }
    Engine::Log::Error("[SoundManager] the mixer has no group '{0}' !", path);
    return nullptr;
}

// The comparison follows the clamp, so asking for 1.3 when the volume is already 1 writes no
// preference.
void SoundManagerBase::SetVolumeMusic(float volume) {
    volume = ClampVolume(volume);
    if (volume == mVolumeMusic) {
        return;
    }
    mVolumeMusic = volume;
    Engine::PlayerPrefs::SetFloat(KEY_MUSIC_VOLUME, volume);
    Engine::PlayerPrefs::Save();
    ApplyMusicVolume();
}

// At 0, sounds already playing go silent through the mixer, and `PlayInternal` turns new one-shots
// away.
void SoundManagerBase::SetVolumeSound(float volume) {
    volume = ClampVolume(volume);
    if (volume == mVolumeSound) {
        return;
    }
    mVolumeSound = volume;
    Engine::PlayerPrefs::SetFloat(KEY_SOUND_VOLUME, volume);
    Engine::PlayerPrefs::Save();
    ApplySoundVolume();
}

float SoundManagerBase::MaxDistance() const {
    return m3DSettings ? m3DSettings->MaxDistance() : 500.f;
}

// The ducking factor and the chosen volume are multiplied before the conversion: 0.2 · 0.5 = 0.1,
// or -20 dB. The stored preference is not touched by ducking.
void SoundManagerBase::ApplyMusicVolume() {
    if (mMasterMixer) {
        mMasterMixer->SetFloat(VOLUME_MUSIC, Level(mVolumeMusicLimit * mVolumeMusic));
    }
}

void SoundManagerBase::ApplySoundVolume() {
    if (mMasterMixer) {
        mMasterMixer->SetFloat(VOLUME_SOUND, Level(mVolumeSound));
    }
}

int32_t SoundManagerBase::PlayAudioInternal(SfxData sfx, const SfxCallback& callback) {
    return PlayInternal(sfx, Kind::Effect, false, Engine::Vector3(0.f), mGroupSound, callback);
}

int32_t SoundManagerBase::Play3DAudioInternal(SfxData sfx, const Engine::Vector3& pos,
                                              const SfxCallback& callback) {
    return PlayInternal(sfx, Kind::Effect, true, pos, mGroupSound, callback);
}

// The pitch is one mixer parameter rather than a setting of the source, so each call replaces the
// pitch set by the call before.
int32_t SoundManagerBase::PlayAudioPitchInternal(SfxData sfx, float pitch,
                                                 const SfxCallback& callback) {
    if (mMasterMixer) {
        mMasterMixer->SetFloat(FX_PITCH, pitch);
    }
    return PlayInternal(sfx, Kind::Effect, false, Engine::Vector3(0.f), mGroupPitch, callback);
}

int32_t SoundManagerBase::PlayVoiceInternal(SfxData sfx, const SfxCallback& callback) {
    return PlayInternal(sfx, Kind::Voice, false, Engine::Vector3(0.f), mGroupVoice, callback);
}

// Asking for the current track again changes nothing, so it plays on without a restart. Otherwise
// the old request keeps its own id and fades out by itself while `mCurMusicId` moves on to the new
// one. Music loops whatever `sfx.loop` says.
void SoundManagerBase::PlayMusicInternal(SfxData sfx) {
    if (sfx.folder == mCurMusicFolder && sfx.sfx == mCurMusicSfx) {
        return;
    }
    // The new track starts once the old one has faded out.
    if (FadeOutStop(mCurMusicId, MUSIC_FADE_DURATION)) {
        sfx.delay += MUSIC_FADE_DURATION;
    }
    mCurMusicFolder = sfx.folder;
    mCurMusicSfx = sfx.sfx;
    sfx.loop = true;
    mCurMusicId = PlayInternal(sfx, Kind::Music, false, Engine::Vector3(0.f), mGroupMusic, {});
}

// The folder and name are cleared as well, or `PlayMusicInternal` would take the same track for
// the current one and ignore it.
void SoundManagerBase::StopMusic() {
    FadeOutStop(mCurMusicId, MUSIC_FADE_DURATION);
    mCurMusicId = -1;
    mCurMusicFolder.clear();
    mCurMusicSfx.clear();
}

// Returns the new request's id, or -1 when nothing was started. A valid id does not promise a
// sound: the clip is still to come, or may already have failed if the loader answered at once.
int32_t SoundManagerBase::PlayInternal(const SfxData& sfx, Kind kind, bool is3D,
                                       const Engine::Vector3& pos,
                                       const std::shared_ptr<Engine::AudioMixerGroup>& group,
                                       const SfxCallback& callback) {
    // A muted one-shot is never started (its callback never runs); loops still start, silent
    // through the mixer, so that they are heard when the sound comes back.
    if (kind != Kind::Music && mVolumeSound <= 0.f && !sfx.loop) {
        return -1;
    }
    if (sfx.sfx.empty()) {
        return -1;
    }
    std::shared_ptr<SfxPlayingData> data = TakeSource();
    Engine::AudioSource* source = data->source.Get();
    if (source == nullptr) {
        return -1;
    }
    // Ids rise with each request, so a new one belongs at the end of the sorted loading list.
    data->id = ++mIdGen;
    data->folder = sfx.folder;
    data->sfx = sfx.sfx;
    data->mVolume = sfx.volume;
    data->mFadeIn = sfx.fadein;
    data->voice = kind == Kind::Voice;
    data->mCallback = callback;
    // Kept as a point in time, not a length, so that the time spent loading uses up the delay.
    data->mStartTime = float(Engine::Time::unscaledTime()) + sfx.delay;
    // A reused source still has the settings of its last request, so they are all written again,
    // including the plain distances and rolloff for a sound that is not 3D.
    source->transform()->SetPosition(is3D ? pos : Engine::Vector3(0.f));
    source->SetSpatialBlend(is3D ? 1.f : 0.f);
    source->SetVolume(sfx.volume);
    source->SetLoop(sfx.loop);
    source->SetOutputAudioMixerGroup(group);
    if (is3D && m3DSettings != nullptr) {
        source->SetMinDistance(m3DSettings->MinDistance());
        source->SetMaxDistance(m3DSettings->MaxDistance());
        source->SetRolloffMode(Engine::AudioRolloffMode::Custom);
        source->SetCustomRolloffCurve(m3DSettings->RollOffCurve());
    } else {
        source->SetMinDistance(1.f);
        source->SetMaxDistance(500.f);
        source->SetRolloffMode(Engine::AudioRolloffMode::Logarithmic);
    }
    // Only the first voice starts the ducking; a second one finds the music already lowered or on
    // its way down. The music drops when the voice is requested, not when its clip arrives.
    if (data->voice) {
        mVoiceList.push_back(data.get());
        if (mVoiceList.size() == 1) {
            StartDucking(kDuckedMusic);
        }
    }
    const int32_t id = data->id;
    // This has to come before `Load`: a loader that delivers at once reaches `DeliverClip`, which
    // would find no request and give the clip back.
    Insert(mLoadingList, id, data);
    // The manager's serial and the id are all the delivery needs (neither is ever reused), so
    // it is kept inside the delegate and a play allocates nothing.
    data->Load(AudioLoadedDelegate([serial = mSerial, id](std::shared_ptr<Engine::AudioClip> clip) {
        DeliverClip(serial, id, std::move(clip));
    }));
    return id;
}

// A binary search, which relies on the list being sorted by id. With ids 3, 5 and 9, looking for 6
// lands on 9, and the equality test turns that into `end()`.
SoundManagerBase::RequestList::iterator SoundManagerBase::Find(RequestList& list, int32_t id) {
    auto it = std::lower_bound(list.begin(), list.end(), id,
                               [](const auto& entry, int32_t key) { return entry.first < key; });
    return it != list.end() && it->first == id ? it : list.end();
}

// The cast only lets both overloads share one search, which changes nothing in the list.
SoundManagerBase::RequestList::const_iterator SoundManagerBase::Find(const RequestList& list,
                                                                     int32_t id) {
    return Find(const_cast<RequestList&>(list), id);
}

// Keeps the list sorted for `Find`. Clips may arrive out of order: if request 7 is already playing
// when 6 arrives, 6 is put in front of it. An id already present gets its record replaced.
void SoundManagerBase::Insert(RequestList& list, int32_t id, std::shared_ptr<SfxPlayingData> data) {
    auto it = std::lower_bound(list.begin(), list.end(), id,
                               [](const auto& entry, int32_t key) { return entry.first < key; });
    if (it != list.end() && it->first == id) {
        it->second = std::move(data);
    } else {
        list.emplace(it, id, std::move(data));
    }
}

void SoundManagerBase::DeliverClip(uint32_t serial, int32_t id,
                                   std::shared_ptr<Engine::AudioClip> clip) {
    const auto& live = LiveManagers();
    const auto manager = std::find_if(
        live.begin(), live.end(), [serial](const LiveManager& m) { return m.serial == serial; });
    if (manager == live.end()) {
        GiveBack(clip);  // the manager is gone
        return;
    }
    RequestList& loading = manager->manager->mLoadingList;
    auto it = Find(loading, id);
    if (it == loading.end()) {
        GiveBack(clip);  // the request ended before its clip came
        return;
    }
    // Held by copy, because the handler erases the entry `it` points at while the record is still
    // at work.
    const std::shared_ptr<SfxPlayingData> data = it->second;
    data->OnAudioLoaded(std::move(clip));
}

// Reuses the record that has waited longest and switches its object back on, which `Pool` had
// switched off. Records whose source is gone are dropped on the way. With none left, it builds a
// new source and record.
std::shared_ptr<SfxPlayingData> SoundManagerBase::TakeSource() {
    while (!mCacheList.empty()) {
        std::shared_ptr<SfxPlayingData> data = std::move(mCacheList.front());
        mCacheList.erase(mCacheList.begin());
        if (Engine::AudioSource* s = data->source.Get()) {
            s->gameObject()->SetActive(true);
            return data;
        }
        std::erase(mAll, data);  // its object went with a scene teardown
    }
    // The root may have been destroyed since the constructor made it, so a new one is made when
    // needed.
    Engine::GameObject* root = mSoundRoot.Get();
    if (root == nullptr) {
        root = Engine::GameObject::Create("SoundRoot");
        Engine::DontDestroyOnLoad(root);
        mSoundRoot = root;
    }
    Engine::GameObject* object = Engine::GameObject::Create("Audio", root->transform());
    auto* source = object->AddComponent<Engine::AudioSource>();
    source->SetPlayOnAwake(true);
    source->SetLoop(false);
    source->SetRolloffMode(Engine::AudioRolloffMode::Logarithmic);
    source->SetMinDistance(1.f);
    source->SetMaxDistance(500.f);
    auto data = std::make_shared<SfxPlayingData>(source);
    // Wired once per record: `Pool` leaves the handlers in place for the next request.
    data->onLoaded = mOnAudioLoaded;
    data->onBeginFading = mOnBeginFading;
    data->onAudioFinished = mOnAudioFinished;
    mAll.push_back(data);
    return data;
}

// Clears the record for reuse. The caller must first have taken it out of the playing and loading
// lists, which can no longer be searched for it once its id is -1. `ReleaseVoice` must also come
// first, because removing the voice here does not bring the music back up.
void SoundManagerBase::Pool(SfxPlayingData& data) {
    if (Engine::AudioSource* s = data.source.Get()) {
        if (const auto& clip = s->clip(); clip && SfxPlayingData::ReleaseAudioClip) {
            SfxPlayingData::ReleaseAudioClip(clip);
        }
        s->SetClip(nullptr);
    }
    data.mCallback = {};
    data.fadingStatus = eFadingStatus::None;
    data.id = -1;
    data.folder.clear();
    data.sfx.clear();
    std::erase(mFadingList, &data);
    std::erase(mVoiceList, &data);
    // Only a reference came in, so the owning pointer to put in the cache is looked up in `mAll`.
    for (const auto& owned : mAll) {
        if (owned.get() == &data) {
            mCacheList.push_back(owned);
            break;
        }
    }
    if (Engine::AudioSource* s = data.source.Get()) {
        s->gameObject()->SetActive(false);
    }
}

// The music rises again only when the last voice ends: of two voices, the first to finish leaves
// one in the list. Clearing the flag makes a second call do nothing.
void SoundManagerBase::ReleaseVoice(SfxPlayingData& data) {
    if (!data.voice) {
        return;
    }
    data.voice = false;
    std::erase(mVoiceList, &data);
    if (mVoiceList.empty()) {
        StartDucking(1.f);
    }
}

// Starts from the present factor, so a change of direction halfway is smooth: if a voice ends when
// the factor is at 0.6, it climbs from 0.6 to 1. The duration is stored as a rate, 1 / 0.5 = 2,
// and a timer of 0 in place of NaN sets `OnUpdate` going.
void SoundManagerBase::StartDucking(float to) {
    mVolumeMusicLimitFrom = mVolumeMusicLimit;
    mVolumeMusicLimitTo = to;
    mVolumeMusicLimitDuration = 1.f / kDuckSeconds;
    mVolumeMusicLimitTimer = 0.f;
}

// Passing true means that the request's callback is not run.
void SoundManagerBase::StopManually(SfxPlayingData& data) {
    OnAudioFinished(data, true);
}

// Covers requests still loading as well as those playing. The pointer should not be kept: once the
// request ends, the same record may serve another one.
SfxPlayingData* SoundManagerBase::FindRequest(int32_t id) const {
    if (auto it = Find(mPlayingList, id); it != mPlayingList.end()) {
        return it->second.get();
    }
    if (auto it = Find(mLoadingList, id); it != mLoadingList.end()) {
        return it->second.get();
    }
    return nullptr;
}

bool SoundManagerBase::Stop(int32_t id) {
    return FadeOutStop(id, 0.f);
}

// Returns whether the request existed. With a fade it stays in the playing list until the fade is
// over, so `IsPlaying` remains true until then; without one it has ended on return.
bool SoundManagerBase::FadeOutStop(int32_t id, float fadeout) {
    if (auto it = Find(mPlayingList, id); it != mPlayingList.end()) {
        SfxPlayingData& data = *it->second;
        if (fadeout <= 0.f) {
            StopManually(data);
        } else {
            data.FadeTo(eFadingStatus::FadingStop, 0.f, fadeout);
        }
        return true;
    }
    // Nothing can be heard yet, so there is nothing to fade and the request ends at once. Its
    // clip, if it still comes, finds no such id and is given back.
    if (auto it = Find(mLoadingList, id); it != mLoadingList.end()) {
        std::shared_ptr<SfxPlayingData> data = it->second;
        mLoadingList.erase(it);
        StopManually(*data);
        return true;
    }
    return false;
}

// Also true while the clip is loading, the delay is running or the sound is paused.
bool SoundManagerBase::IsPlaying(int32_t id) const {
    return FindRequest(id) != nullptr;
}

// After `StopMusic` the id is -1, no request matches, and the call does nothing.
void SoundManagerBase::PauseMusic(bool fade) {
    if (SfxPlayingData* music = FindRequest(mCurMusicId)) {
        music->Pause(fade);
    }
}

void SoundManagerBase::ResumeMusic(bool fade) {
    if (SfxPlayingData* music = FindRequest(mCurMusicId)) {
        music->Resume(fade);
    }
}

// Only sources that are sounding are paused and noted, so that `ResumeAll` does not wake one that
// was paused on its own before.
void SoundManagerBase::PauseAll() {
    mAllPaused = true;
    for (const auto& [id, data] : mPlayingList) {
        Engine::AudioSource* source = data->source.Get();
        if (source != nullptr && source->isPlaying()) {
            source->Pause();
            mHeldByPause.push_back(id);
        }
    }
}

// Ids are kept rather than records, since a record may have gone to another request in the
// meantime.
void SoundManagerBase::ResumeAll() {
    mAllPaused = false;
    for (int32_t id : mHeldByPause) {
        auto it = Find(mPlayingList, id);
        if (it == mPlayingList.end()) {
            continue;  // stopped while held
        }
        if (Engine::AudioSource* source = it->second->source.Get()) {
            source->UnPause();
        }
    }
    mHeldByPause.clear();
}

// Touches idle records only; those loading or playing are not in the cache. Each record loses its
// place in `mAll` here and is still held by the cache until the final `clear`.
void SoundManagerBase::ReleaseUnused() {
    for (const auto& data : mCacheList) {
        if (Engine::AudioSource* s = data->source.Get()) {
            Engine::Destroy(s->gameObject());
        }
        std::erase(mAll, data);
    }
    mCacheList.clear();
}

// Moves a request from loading to playing and tells the record whether to start its source. False
// means that the source must be left alone, as the request has ended.
bool SoundManagerBase::OnAudioLoaded(SfxPlayingData& data,
                                     const std::shared_ptr<Engine::AudioClip>& clip) {
    auto it = Find(mLoadingList, data.id);
    if (it == mLoadingList.end() || it->second.get() != &data) {
        if (clip && SfxPlayingData::ReleaseAudioClip) {
            SfxPlayingData::ReleaseAudioClip(clip);
        }
        return false;
    }
    // Keeps the shared pointer beyond the erase, to be put into the playing list.
    std::shared_ptr<SfxPlayingData> keep = it->second;
    mLoadingList.erase(it);
    // A missing clip counts as a manual stop: the record returns to the pool and the callback is
    // not run.
    if (!clip) {
        Engine::Log::Error("[SoundManager] Fail to load sfx '{0}{1}' !", data.folder, data.sfx);
        StopManually(data);
        return false;
    }
    Insert(mPlayingList, data.id, keep);
    return true;
}

// A fade that replaces a running one finds its record already listed; a second entry could advance
// it twice in a frame.
void SoundManagerBase::OnBeginFading(SfxPlayingData& data) {
    if (std::find(mFadingList.begin(), mFadingList.end(), &data) == mFadingList.end()) {
        mFadingList.push_back(&data);
    }
}

// Every ending passes through here, and the order matters. The request leaves the lists first, so
// its callback already sees it as over. The callback runs before `Pool`, so a sound it starts
// cannot take this very record. The voice is released after the callback, so a voice line that
// starts the next one keeps the music low without a short rise between them.
void SoundManagerBase::OnAudioFinished(SfxPlayingData& data, bool manuallyStop) {
    std::shared_ptr<SfxPlayingData> keep;
    if (auto it = Find(mPlayingList, data.id); it != mPlayingList.end()) {
        keep = it->second;
        mPlayingList.erase(it);
    }
    if (auto it = Find(mLoadingList, data.id); it != mLoadingList.end()) {
        keep = it->second;
        mLoadingList.erase(it);
    }
    data.StopSource();
    if (!manuallyStop && data.mCallback) {
        const SfxCallback callback = data.mCallback;
        const int32_t id = data.id;
        Engine::InvokeSafely("[SoundManager] end callback", [&] { callback(id); });
    }
    ReleaseVoice(data);
    Pool(data);
}

void SoundManagerBase::OnUpdate(float deltaTime) {
    // Walked on a copy, from the last entry to the first: the end of a fade may pool its
    // record, which takes it out of the list.
    mFadingWalk.assign(mFadingList.begin(), mFadingList.end());
    for (size_t i = mFadingWalk.size(); i-- > 0;) {
        SfxPlayingData* data = mFadingWalk[i];
        // A record that has left the list since the copy was made is skipped.
        if (std::find(mFadingList.begin(), mFadingList.end(), data) == mFadingList.end()) {
            continue;
        }
        // A status of `None` means that the fade was called off, as `Resume` does with a pause
        // still fading out; the entry is just dropped.
        if (data->fadingStatus == eFadingStatus::None || data->UpdateFade(deltaTime)) {
            std::erase(mFadingList, data);
        }
    }
    if (!std::isnan(mVolumeMusicLimitTimer)) {
        mVolumeMusicLimitTimer += deltaTime;
        // With a rate of 2, `p` is 0.5 after 0.25 s, and a factor going from 1 to 0.2 is then at
        // 0.6.
        const float p = mVolumeMusicLimitTimer * mVolumeMusicLimitDuration;
        // Ends the change, but `p` is already worked out, so this last step still brings the
        // factor to its target.
        if (p >= 1.f) {
            mVolumeMusicLimitTimer = std::numeric_limits<float>::quiet_NaN();
        }
        mVolumeMusicLimit =
            mVolumeMusicLimitFrom + (mVolumeMusicLimitTo - mVolumeMusicLimitFrom) * SineEase(p);
        ApplyMusicVolume();
    }
}

}  // namespace Quorvel::Common::Sound
