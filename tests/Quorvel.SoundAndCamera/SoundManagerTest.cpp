// The sound manager as the game uses it, measured on the rendered output: the test clips are
// constant levels, so a stretch of the buffer reads as the gain the manager applied.
#include <gtest/gtest.h>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "tests/Quorvel.SoundAndCamera/SoundFixture.h"
#include "tests/support/TempAssets.h"

using namespace SoundTests;
using Quorvel::Common::Sound::SfxCallback;
using Quorvel::Common::Sound::SoundManagerBase;

namespace {

using SoundManagerTest = SoundFixture;

// The preference is written before Sound() runs Init, which is when saved volumes are read. The
// sound volume has no saved value here and falls back to 1.
TEST_F(SoundManagerTest, SetUpBuildsTheRootAndReadsTheSavedVolumes) {
    Engine::PlayerPrefs::SetFloat(SoundManagerBase::KEY_MUSIC_VOLUME, 0.5f);
    auto& sound = Sound();
    ASSERT_NE(sound.soundRoot(), nullptr);
    EXPECT_EQ(sound.soundRoot()->name(), "SoundRoot");
    EXPECT_FLOAT_EQ(sound.volumeMusic(), 0.5f);
    EXPECT_FLOAT_EQ(sound.volumeSound(), 1.f);
    auto mixer = Engine::Resources::Load<Engine::AudioMixer>("Sound/MasterMixer");
    float db = 0.f;
    ASSERT_TRUE(mixer->GetFloat(SoundManagerBase::VOLUME_MUSIC, db));
    // Half volume is about -6.02 dB.
    EXPECT_NEAR(db, 20.f * std::log10(0.5f), 1e-4f);
    EXPECT_FLOAT_EQ(sound.MaxDistance(), 20.f);
}

TEST_F(SoundManagerTest, AOneShotPlaysThroughThenCallsBackAndIsPooled) {
    auto& sound = Sound();
    std::vector<int32_t> ended;
    const int32_t id =
        sound.PlayAudio("tone", SfxCallback([&](int32_t i) { ended.push_back(i); }), 0.5f);
    EXPECT_EQ(id, 1);
    EXPECT_TRUE(sound.IsPlaying(id));
    Seconds(0.25);
    EXPECT_NEAR(Now(), 0.25f, 1e-4f);  // level 0.5 at volume 0.5
    // 0.55 s have now passed, just beyond the 0.5 s clip, so the end has been noticed, the
    // callback run and the source handed back.
    Seconds(0.3);
    EXPECT_EQ(ended, std::vector<int32_t>{id});
    EXPECT_FALSE(sound.IsPlaying(id));
    EXPECT_EQ(sound.idleSources(), 1u);
    EXPECT_EQ(Now(), 0.f);
    // The pooled source serves the next request, and ids go on counting.
    EXPECT_EQ(sound.PlayAudio("tone"), 2);
    EXPECT_EQ(sound.idleSources(), 0u);
    // Still one child: the second request took the idle source instead of adding another under the
    // root.
    EXPECT_EQ(sound.soundRoot()->childCount(), 1u);
}

// A one-shot that nobody can hear is refused with -1 and its callback is dropped. A loop has to
// start anyway, since it must be audible as soon as the volume comes back.
TEST_F(SoundManagerTest, AMutedOneShotNeverStartsWhileALoopStillDoes) {
    auto& sound = Sound();
    sound.SetVolumeSound(0.f);
    bool called = false;
    EXPECT_EQ(sound.PlayAudio("tone", SfxCallback([&](int32_t) { called = true; })), -1);
    EXPECT_EQ(sound.PlayVoice("line"), -1);
    const int32_t loop = sound.PlayLoopAudio("tone");
    EXPECT_GT(loop, 0);
    Seconds(1.0);
    EXPECT_FALSE(called);
    EXPECT_TRUE(sound.IsPlaying(loop));
    EXPECT_EQ(Now(), 0.f);  // silent through the mixer's -80 dB
    sound.SetVolumeSound(1.f);
    Seconds(0.1);
    EXPECT_NEAR(Now(), 0.5f, 1e-4f);
}

// The two failures differ. An empty name is refused before an id is given out, while a missing
// clip is only discovered by the load, after the request already has its id and source.
TEST_F(SoundManagerTest, EmptyNamesAndMissingClipsStartNothing) {
    auto& sound = Sound();
    EXPECT_EQ(sound.PlayAudio(""), -1);
    bool called = false;
    const int32_t id =
        sound.PlayAudio("nothing_here", SfxCallback([&](int32_t) { called = true; }));
    EXPECT_GT(id, 0);
    // The fixture's loader answers synchronously, so the request has already failed by the time
    // PlayAudio returns.
    EXPECT_FALSE(sound.IsPlaying(id));
    EXPECT_TRUE(Engine::Log::CapturedContains(
        "[SoundManager] Fail to load sfx 'Sound/Sfx/nothing_here' !", Engine::LogLevel::Error));
    Seconds(0.5);
    EXPECT_FALSE(called);
    // The source reserved for the failed request must go back to the pool, or each missing clip
    // would leak one.
    EXPECT_EQ(sound.idleSources(), 1u);
}

TEST_F(SoundManagerTest, FadeOutStopFollowsASineAndStopsWithoutTheCallback) {
    auto& sound = Sound();
    bool called = false;
    const int32_t id = sound.PlayAudio("long", SfxCallback([&](int32_t) { called = true; }));
    Seconds(0.5);
    ASSERT_NEAR(Now(), 0.5f, 1e-4f);
    // The capture has not been cleared in this test, so clock time and buffer position share their
    // origin and start + t can be passed to At.
    const double start = Engine::Time::unscaledTime();
    EXPECT_TRUE(sound.FadeOutStop(id, 0.5f));
    EXPECT_TRUE(sound.IsPlaying(id));  // still fading
    Seconds(0.6);
    for (double t : {0.1, 0.25, 0.4}) {
        // At t = 0.25 the fade is half done: Ease(0.5) = 0.5, leaving 0.25 of the clip's 0.5. At t
        // = 0.1 Ease(0.2) is about 0.095, so the level is still about 0.45.
        EXPECT_NEAR(At(start + t), 0.5f * (1.f - Ease(float(t / 0.5))), 0.01f) << "at " << t;
    }
    EXPECT_FALSE(sound.IsPlaying(id));
    EXPECT_EQ(Now(), 0.f);
    // Waiting past the natural end of the 3 s clip shows that the callback was dropped and not
    // merely postponed.
    Seconds(3.0);
    EXPECT_FALSE(called);

    const int32_t other = sound.PlayAudio("long", SfxCallback([&](int32_t) { called = true; }));
    Seconds(0.2);
    EXPECT_TRUE(sound.Stop(other));
    EXPECT_FALSE(sound.IsPlaying(other));
    Seconds(0.1);
    EXPECT_EQ(Now(), 0.f);
    Seconds(3.0);
    EXPECT_FALSE(called);
    // Ids that have ended and ids that were never given out are both answered with false.
    EXPECT_FALSE(sound.Stop(other));
    EXPECT_FALSE(sound.FadeOutStop(12345, 1.f));
}

TEST_F(SoundManagerTest, DelaysAndFadeInsStartOnTime) {
    auto& sound = Sound();
    std::vector<double> ends;
    // The clip should sound from 0.5 s to 1.0 s; the samples below sit 0.05 s to either side of
    // both edges.
    sound.PlayAudioDelay("tone", 0.5f,
                         SfxCallback([&](int32_t) { ends.push_back(Engine::Time::time()); }));
    Seconds(1.2);
    EXPECT_EQ(At(0.45), 0.f);
    EXPECT_NEAR(At(0.55), 0.5f, 1e-4f);
    EXPECT_EQ(At(1.05), 0.f);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_NEAR(ends[0], 1.0, 0.02);  // delay + clip length, on the game clock

    // Clearing the capture moves the origin of At to this moment, so the fade can be sampled by
    // its own time.
    audio->ClearCaptured();
    const double start = Engine::Time::unscaledTime();
    sound.PlayFadeInAudio("long", 1.f);
    Seconds(1.2);
    for (double t : {0.25, 0.5, 0.75}) {
        // At 0.25 s Ease is about 0.146, which puts the level near 0.073.
        EXPECT_NEAR(At(t), 0.5f * Ease(float(t)), 0.01f) << "at " << t;
    }
    EXPECT_NEAR(Now(), 0.5f, 1e-4f);
    (void)start;
}

TEST_F(SoundManagerTest, MusicFadesToTheNextTrack) {
    auto& sound = Sound();
    sound.PlayMusic("a");
    const int32_t first = sound.currentMusicId();
    Seconds(0.5);
    EXPECT_NEAR(Now(), 0.4f, 1e-4f);
    sound.PlayMusic("a");  // already current: nothing
    EXPECT_EQ(sound.currentMusicId(), first);
    // Time 0 for At is now the moment the track changes.
    audio->ClearCaptured();
    sound.PlayMusic("b");
    // The current id changes as soon as the next track is requested, although the old one is still
    // heard for another second.
    EXPECT_NE(sound.currentMusicId(), first);
    Seconds(2.0);
    // The old track falls along the sine over 1 s; the new one waits until it has gone.
    EXPECT_NEAR(At(0.5), 0.4f * (1.f - Ease(0.5f)), 0.01f);
    // Ease(0.95) is about 0.994, so only about 0.0025 of the old track is left. The new one, at
    // 0.2, would show clearly if it had started early.
    EXPECT_NEAR(At(0.95), 0.4f * (1.f - Ease(0.95f)), 0.01f);
    EXPECT_NEAR(At(1.5), 0.2f, 1e-4f);
    EXPECT_FALSE(sound.IsPlaying(first));
    EXPECT_TRUE(sound.IsPlaying(sound.currentMusicId()));

    // The id is cleared at once here too, while the sound itself still needs its one-second fade.
    sound.StopMusic();
    EXPECT_EQ(sound.currentMusicId(), -1);
    Seconds(1.2);
    EXPECT_EQ(Now(), 0.f);
}

TEST_F(SoundManagerTest, PausedMusicFadesOutAndResumesWhereItWas) {
    auto& sound = Sound();
    sound.PlayMusic("a");
    Seconds(1.0);
    sound.PauseMusic(true);
    Seconds(1.2);
    EXPECT_EQ(Now(), 0.f);
    // Music is the only thing played in this test, so its source is the root's first child.
    auto* source = sound.soundRoot()->child(0)->GetComponent<Engine::AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_FALSE(source->isPlaying());  // paused once silent
    const float pausedAt = source->time();
    // One second before the pause plus one second of fading puts the clip at about 2 s.
    EXPECT_NEAR(pausedAt, 2.0f, 0.05f);  // it kept playing while it faded
    Seconds(1.0);
    EXPECT_FLOAT_EQ(source->time(), pausedAt);

    audio->ClearCaptured();
    sound.ResumeMusic(true);
    Seconds(1.2);
    // Halfway through the one-second fade the gain is 0.5, so the level is about 0.2.
    EXPECT_NEAR(At(0.5), 0.4f * Ease(0.5f), 0.01f);
    EXPECT_NEAR(Now(), 0.4f, 1e-4f);
    EXPECT_NEAR(source->time(), pausedAt + 1.2f, 0.05f);
    // Without a fade both act at once.
    sound.PauseMusic(false);
    Seconds(0.1);
    EXPECT_EQ(Now(), 0.f);
    sound.ResumeMusic(false);
    Seconds(0.1);
    EXPECT_NEAR(Now(), 0.4f, 1e-4f);
}

// The first voice runs from 0 to 1 s and the second from 0.5 to 1.5 s. The music fades down once
// over 0.5 s, stays down while at least one voice is active and fades back from 1.5 to 2 s.
TEST_F(SoundManagerTest, VoicesDuckTheMusicOnceAndRestoreItAfterTheLast) {
    auto& sound = Sound();
    sound.PlayMusic("a");
    Seconds(0.5);
    audio->ClearCaptured();
    sound.PlayVoice("line");  // 1 s
    Seconds(0.5);
    sound.PlayVoice("line");  // overlapping: ends at 1.5 s
    Seconds(0.2);
    // The limit is 0.2 and not 0.04: the second voice does not duck the music again.
    EXPECT_FLOAT_EQ(sound.musicLimit(), 0.2f);
    // 0.4 · 0.2 plus the (tiny) voices.
    EXPECT_NEAR(At(0.25), 0.4f * (1.f - 0.8f * Ease(0.5f)) + 0.001f, 0.004f);
    EXPECT_NEAR(At(0.6), 0.08f + 0.002f, 0.002f);
    Seconds(0.9);  // the first voice ended at 1 s: still ducked
    EXPECT_NEAR(At(1.2), 0.08f + 0.001f, 0.002f);
    Seconds(1.0);  // the second ends at 1.5 s, the music is back by 2 s
    // Halfway back up: 0.4 * (0.2 + 0.8 * 0.5) = 0.24.
    EXPECT_NEAR(At(1.75), 0.4f * (0.2f + 0.8f * Ease(0.5f)), 0.01f);
    EXPECT_NEAR(Now(), 0.4f, 1e-4f);
    EXPECT_FLOAT_EQ(sound.musicLimit(), 1.f);
}

TEST_F(SoundManagerTest, VolumesAreSavedAsFloatsAndAppliedInDecibels) {
    TestSupport::TempDataDir data;
    const std::string path = data.dir() + "/prefs.sqlite";
    // The file-backed store is installed before Sound() so that the manager reads from it and
    // saves to it.
    Engine::PlayerPrefs::Install(Engine::PrefsStore::Open(path));
    auto& sound = Sound();
    // The checks depend on this load yielding the same mixer object that the manager writes to.
    auto mixer = Engine::Resources::Load<Engine::AudioMixer>("Sound/MasterMixer");
    sound.SetVolumeMusic(0.25f);
    sound.SetVolumeSound(0.f);
    float db = 0.f;
    mixer->GetFloat(SoundManagerBase::VOLUME_MUSIC, db);
    EXPECT_NEAR(db, 20.f * std::log10(0.25f), 1e-4f);
    mixer->GetFloat(SoundManagerBase::VOLUME_SOUND, db);
    // The logarithm of zero has no finite value, so silence is mapped to a floor of -80 dB.
    EXPECT_EQ(db, -80.f);
    // Saved: a store opened afresh reads them.
    auto reread = Engine::PrefsStore::Open(path);
    // The fallback of -1 is outside the volume range, so a key that was not saved cannot pass as a
    // real value.
    EXPECT_FLOAT_EQ(reread->GetFloat(SoundManagerBase::KEY_MUSIC_VOLUME, -1.f), 0.25f);
    EXPECT_FLOAT_EQ(reread->GetFloat(SoundManagerBase::KEY_SOUND_VOLUME, -1.f), 0.f);
    EXPECT_EQ(reread->KindOf(SoundManagerBase::KEY_MUSIC_VOLUME), Engine::PrefKind::Float);
    // The value it already has writes nothing.
    Engine::PlayerPrefs::SetFloat(SoundManagerBase::KEY_MUSIC_VOLUME, 0.9f);
    // The 0.9 planted behind the manager's back is a marker: a repeated save would overwrite it
    // with 0.25.
    sound.SetVolumeMusic(0.25f);
    EXPECT_FLOAT_EQ(Engine::PlayerPrefs::GetFloat(SoundManagerBase::KEY_MUSIC_VOLUME), 0.9f);
    reread.reset();
    // The installed store outlives this scope, so the file-backed one is replaced while the
    // temporary directory object still exists.
    Engine::PlayerPrefs::Install(Engine::PrefsStore::InMemory());
}

TEST_F(SoundManagerTest, ThreeDEffectsUseTheStoredSettings) {
    auto& sound = Sound();
    // The settings: 1 to 20 units, the default fall-off.
    const float at[] = {1.f, 10.f, 20.f};
    std::vector<float> levels;
    for (float d : at) {
        // Only z varies, so d is the distance from the origin.
        const int32_t id = sound.PlayAudioAtPoint("long", Engine::Vector3(0.f, 0.f, d));
        Seconds(0.1);
        levels.push_back(Now());
        // Stopping before the next distance keeps the levels from adding up and frees the source,
        // so all three shots run on the first child inspected below.
        sound.Stop(id);
        Seconds(0.05);
    }
    auto* s = sound.soundRoot()->child(0)->GetComponent<Engine::AudioSource>();
    EXPECT_EQ(s->rolloffMode(), Engine::AudioRolloffMode::Custom);
    EXPECT_FLOAT_EQ(s->maxDistance(), 20.f);
    EXPECT_NEAR(levels[0], 0.5f, 1e-4f);
    EXPECT_NEAR(levels[1], 0.5f * s->RolloffGain(10.f), 1e-4f);
    // At 10 of 20 units the gain is already below one half, so the fall-off is steeper than a
    // straight line.
    EXPECT_LT(levels[1], 0.25f);
    EXPECT_NEAR(levels[2], 0.f, 1e-4f);
}

TEST_F(SoundManagerTest, PitchedEffectsPlayFasterAndEndSooner) {
    auto& sound = Sound();
    bool ended = false;
    sound.PlayAudioPitch("tone", 2.f, SfxCallback([&](int32_t) { ended = true; }));
    float pitch = 0.f;
    Engine::Resources::Load<Engine::AudioMixer>("Sound/MasterMixer")
        ->GetFloat(SoundManagerBase::FX_PITCH, pitch);
    EXPECT_FLOAT_EQ(pitch, 2.f);
    // At pitch 2 the 0.5 s clip lasts 0.25 s; the samples at 0.2 and 0.27 s lie on either side of
    // that end.
    Seconds(0.3);
    EXPECT_TRUE(ended);  // 0.5 s of clip at double speed
    EXPECT_NEAR(At(0.2), 0.5f, 1e-4f);
    EXPECT_EQ(At(0.27), 0.f);
}

TEST_F(SoundManagerTest, CallbackErrorsAreCaughtAndLogged) {
    auto& sound = Sound();
    sound.PlayAudio("tone",
                    SfxCallback([](int32_t) { throw std::runtime_error("listener broke"); }));
    Seconds(0.6);
    EXPECT_TRUE(Engine::Log::CapturedContains("listener broke", Engine::LogLevel::Error));
    // The exception must not skip the clean-up: the source is still returned to the pool.
    EXPECT_EQ(sound.idleSources(), 1u);
}

TEST_F(SoundManagerTest, ReleaseUnusedDestroysIdleSources) {
    auto& sound = Sound();
    sound.PlayAudio("tone");
    sound.PlayAudio("tone");
    const int32_t keep = sound.PlayLoopAudio("tone");
    Seconds(0.6);
    EXPECT_EQ(sound.idleSources(), 2u);
    sound.ReleaseUnused();
    // Some frames have to pass before the destroyed sources are gone from the root's children.
    Seconds(0.1);
    EXPECT_EQ(sound.idleSources(), 0u);
    // The child that remains belongs to the loop, which was busy and therefore kept.
    EXPECT_EQ(sound.soundRoot()->childCount(), 1u);
    EXPECT_TRUE(sound.IsPlaying(keep));
}

// Uses the project's own assets instead of the constant clips, so the level is not known in
// advance and is judged by its root mean square over the whole capture.
TEST_F(SoundManagerTest, TheGamesOwnMusicAndShotsAreHeard) {
    auto& sound = Sound();
    sound.PlayMusic("despacito_piano_listen");
    Seconds(0.5);
    const int32_t shot = sound.PlayAudio("shoot");
    EXPECT_GT(shot, 0);
    EXPECT_TRUE(sound.IsPlaying(shot));
    Seconds(0.5);
    const auto& out = audio->captured();
    double energy = 0.0;
    for (float v : out) {
        energy += double(v) * v;
    }
    EXPECT_GT(std::sqrt(energy / double(out.size())), 0.02);
    EXPECT_FALSE(sound.IsPlaying(shot));
    EXPECT_FALSE(Engine::Log::CapturedContains("Fail to load", Engine::LogLevel::Error));
}

/// A manager whose loader keeps the requests so that the test delivers them when it likes.
class LateLoads : public SoundManagerBase {
public:
    // The delegate is stored by value, so it can be called long after the loader has returned and
    // even after the manager is destroyed.
    struct Pending {
        std::string path;
        Quorvel::Common::Sound::AudioLoadedDelegate deliver;
    };
    // The list is static because the loader is a plain function without an instance. It survives
    // from one test to the next, so a test that indexes into it clears it first.
    static std::vector<Pending>& Requests() {
        static std::vector<Pending> r;
        return r;
    }
    static void Loader(const std::string& folder, const std::string& audio,
                       const Quorvel::Common::Sound::AudioLoadedDelegate& onLoaded) {
        Requests().push_back({folder + audio, onLoaded});
    }
    static int& Released() {
        static int n = 0;
        return n;
    }
    static void Releaser(const std::shared_ptr<Engine::AudioClip>&) { ++Released(); }
    int32_t Play(const std::string& sfx, const SfxCallback& cb) {
        return PlayAudioInternal(Quorvel::Common::Sound::SfxData::GetSfxData("Sound/Sfx/", sfx),
                                 cb);
    }
    // Differs from Play only in the loop flag, which has to be set before the data is handed over.
    int32_t PlayLoop(const std::string& sfx, const SfxCallback& cb) {
        auto d = Quorvel::Common::Sound::SfxData::GetSfxData("Sound/Sfx/", sfx);
        d.loop = true;
        return PlayAudioInternal(d, cb);
    }
};

TEST_F(SoundManagerTest, ALateDeliveryReachesOnlyTheRequestThatAskedForIt) {
    LateLoads::Requests().clear();
    LateLoads::Released() = 0;
    // A separate instance instead of the game's singleton, so that the test can destroy it while a
    // load is still pending.
    auto sound = std::make_unique<LateLoads>();
    sound->Init(&LateLoads::Loader, &LateLoads::Releaser);
    Clip("Sound/Sfx/quiet", 0.1f, 1.0);
    const int32_t first = sound->Play("tone", {});
    EXPECT_TRUE(sound->IsPlaying(first));  // loading
    EXPECT_TRUE(sound->Stop(first));
    // Both requests share one source, so a delivery matched by source alone would play the stale
    // tone under the second id.
    const int32_t second = sound->Play("quiet", {});  // the same pooled source
    ASSERT_EQ(LateLoads::Requests().size(), 2u);
    // The first clip arrives after its request ended: given back, never heard.
    LateLoads::Requests()[0].deliver(Engine::Resources::Load<Engine::AudioClip>("Sound/Sfx/tone"));
    EXPECT_EQ(LateLoads::Released(), 1);
    Seconds(0.1);
    // Silence here also shows that the second request is still waiting for its own clip.
    EXPECT_EQ(Now(), 0.f);
    LateLoads::Requests()[1].deliver(Engine::Resources::Load<Engine::AudioClip>("Sound/Sfx/quiet"));
    Seconds(0.1);
    // The quiet clip has level 0.1 and the tone 0.5, so the level tells which of them is playing.
    EXPECT_NEAR(Now(), 0.1f, 1e-4f);
    EXPECT_TRUE(sound->IsPlaying(second));
    // A delivery for a manager that is gone is given back too.
    sound->Play("tone", {});
    // Destroying the manager leaves the third delegate without an owner; calling it must release
    // the clip without touching the dead object.
    sound.reset();
    LateLoads::Requests()[2].deliver(Engine::Resources::Load<Engine::AudioClip>("Sound/Sfx/tone"));
    EXPECT_EQ(LateLoads::Released(), 2);
}

TEST_F(SoundManagerTest, ALoopCallsBackAtTheEndOfEveryPass) {
    LateLoads::Requests().clear();
    auto sound = std::make_unique<LateLoads>();
    sound->Init(&LoadFromResources, &ReleaseNothing);
    std::vector<double> passes;
    const int32_t id = sound->PlayLoop(
        "tone", SfxCallback([&](int32_t) { passes.push_back(Engine::Time::time()); }));
    // 1.6 s covers three passes of the 0.5 s clip and stops well short of the fourth end at 2.0 s.
    Seconds(1.6);
    ASSERT_EQ(passes.size(), 3u);
    EXPECT_NEAR(passes[0], 0.5, 0.02);
    EXPECT_NEAR(passes[1], 1.0, 0.02);
    EXPECT_NEAR(passes[2], 1.5, 0.02);
    // Unlike the end of a one-shot, the callback does not finish the request: the same id goes on
    // playing.
    EXPECT_TRUE(sound->IsPlaying(id));
}

}  // namespace
