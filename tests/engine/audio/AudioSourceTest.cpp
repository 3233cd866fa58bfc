// The source's controls as game code uses them, observed on the rendered output.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/audio/AudioComponents.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/MasterLimiter.h"
#include "engine/audio/WavCodec.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/ContentError.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "tests/engine/audio/AudioTestSupport.h"
#include "tests/support/TempAssets.h"

using namespace Engine;
using namespace AudioTests;

namespace {

// The pointer is borrowed: the GameObject owns the component, and each caller sets up a host
// before calling this. Play on awake is set before the clip, so a source made with the default
// argument stays silent until Play().
AudioSource* MakeSource(std::shared_ptr<AudioClip> clip, bool playOnAwake = false) {
    auto* s = GameObject::Create("Src")->AddComponent<AudioSource>();
    s->SetPlayOnAwake(playOnAwake);
    s->SetClip(std::move(clip));
    return s;
}

TEST(AudioSourceTest, OneShotPlaysThroughAndReportsItsTime) {
    AudioHost h;
    AudioSource* s = MakeSource(Constant(0.25f, 0.5));
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    h.Seconds(0.25);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.25f, 1e-3f);
    // 0.25 s and 0.3 s make 0.55 s, past the end of the 0.5 s clip, so the source has stopped by
    // itself and its time is back at 0.
    h.Seconds(0.3);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.f);
    EXPECT_EQ(h.audio->playingSources(), 0u);
    // Heard from the first frame on, after the master stage's look-ahead.
    const size_t lag = MasterLimiter(kRate).latencyFrames();
    const auto [first, last] = AudibleSpan(h.Channel(0));
    EXPECT_EQ(first, lag);
    // The end of the span is exclusive: 0.5 s at 48000 frames a second is 24000 frames, so the
    // sound fills lag up to lag + 24000.
    EXPECT_EQ(last, 24000u + lag);
}

TEST(AudioSourceTest, PlayDelayedWaitsOutTheDelayWhileCountingAsPlaying) {
    AudioHost h;
    AudioSource* s = MakeSource(Constant(0.25f, 0.1));
    s->PlayDelayed(0.5f);
    // Still inside the delay: the source already counts as playing, but its time stays at 0 until
    // the clip itself starts.
    h.Seconds(0.4);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.f);
    h.Seconds(0.4);
    EXPECT_FALSE(s->isPlaying());
    const size_t lag = MasterLimiter(kRate).latencyFrames();
    const auto [first, last] = AudibleSpan(h.Channel(0));
    EXPECT_EQ(first, 24000u + lag);
    // The delay takes 0.5 s = 24000 frames and the clip 0.1 s = 4800, which puts the end at 28800
    // before the lag is added.
    EXPECT_EQ(last, 28800u + lag);
}

TEST(AudioSourceTest, PauseHoldsThePositionAndUnPauseGoesOn) {
    AudioHost h;
    AudioSource* s = MakeSource(Constant(0.25f, 1.0));
    s->Play();
    h.Seconds(0.3);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    h.Seconds(0.5);
    const float held = s->time();
    // Pause() does not freeze the position at once. The voice reads on through its release of
    // kReleaseFrames, so the held time lies that much past 0.3 s.
    EXPECT_NEAR(held, 0.3f + AudioRenderer::kReleaseFrames / float(kRate), 2e-3f);
    EXPECT_EQ(h.Channel(0).back(), 0.f);
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    h.Seconds(0.2);
    EXPECT_NEAR(s->time(), held + 0.2f, 2e-3f);
    EXPECT_NEAR(h.Channel(0).back(), 0.25f, 1e-6f);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    // Stop() shows in isPlaying() at once, but the output needs rendered time to fall silent, so
    // the buffer is checked only after another 0.1 s.
    h.Seconds(0.1);
    EXPECT_EQ(h.Channel(0).back(), 0.f);
    EXPECT_EQ(h.audio->playingSources(), 0u);
}

TEST(AudioSourceTest, SetTimeSeeksAndPicksTheStartOfTheNextPlay) {
    AudioHost h;
    std::vector<float> ramp(48000);
    for (size_t i = 0; i < ramp.size(); ++i) {
        // Each sample's value is its own time in seconds, so the output level tells which position
        // is being played: 0.5 means half a second in.
        ramp[i] = float(i) / 48000.f;
    }
    AudioSource* s = MakeSource(AudioClip::Create("ramp", ramp, 1, kRate));
    s->SetTime(0.5f);
    EXPECT_FLOAT_EQ(s->time(), 0.5f);
    s->Play();
    h.Frames(1);
    // The first frame of sound leaves the limiter only after its latency, so that index holds the
    // clip's sample at 0.5 s and not an earlier one.
    EXPECT_NEAR(h.Channel(0)[MasterLimiter(kRate).latencyFrames()], 0.5f, 1e-4f);
    s->SetTime(0.1f);
    h.Frames(1);
    // A seek during playback goes on from the new position: 0.1 s plus one game frame of 1/60 s
    // gives about 0.117 s.
    EXPECT_NEAR(s->time(), 0.1f + 1.f / 60.f, 1e-3f);
    s->SetTime(99.f);  // clamped into the clip
    h.Frames(1);
    EXPECT_FALSE(s->isPlaying());
}

TEST(AudioSourceTest, PlaysWhenActivatedAndStopsWhenDeactivatedOrDestroyed) {
    AudioHost h;
    auto* o = GameObject::Create("Src");
    // The object is switched off before the component is added, so nothing can start until the
    // clip and the loop flag are set.
    o->SetActive(false);
    auto* s = o->AddComponent<AudioSource>();
    s->SetClip(Constant(0.25f, 1.0));
    s->SetLoop(true);
    EXPECT_FALSE(s->isPlaying());
    o->SetActive(true);  // play on awake: every activation plays
    EXPECT_TRUE(s->isPlaying());
    h.Frames(2);
    o->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    h.Frames(2);
    EXPECT_EQ(h.Channel(0).back(), 0.f);
    o->SetActive(true);
    h.Frames(2);
    EXPECT_TRUE(s->isPlaying());
    // The source goes with its object, so s must not be used after this; the remaining checks read
    // only the host.
    Runtime::Get().DestroyImmediate(o);
    h.Frames(2);
    EXPECT_EQ(h.Channel(0).back(), 0.f);
    EXPECT_EQ(h.audio->playingSources(), 0u);
}

TEST(AudioSourceTest, ADisabledSourceRefusesToPlay) {
    AudioHost h;
    AudioSource* s = MakeSource(Constant(0.25f, 1.0));
    s->SetEnabled(false);
    s->Play();
    // The refusal is not an exception: Play() returns, the source stays stopped and a warning is
    // logged.
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(Log::CapturedContains("cannot play while inactive or disabled", LogLevel::Warning));
}

TEST(AudioSourceTest, ChangingTheClipStops) {
    AudioHost h;
    AudioSource* s = MakeSource(Constant(0.25f, 1.0));
    s->Play();
    h.Frames(1);
    s->SetClip(Constant(0.5f, 1.0));
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    // Ten frames leave room for the old clip's release and the limiter's delay, so the last sample
    // comes from the new clip alone.
    h.Frames(10);
    EXPECT_NEAR(h.Channel(0).back(), 0.5f, 1e-6f);
}

TEST(AudioSourceTest, TooManyVoicesDropTheNewestWithAWarning) {
    AudioHost h;
    auto clip = Constant(0.001f, 1.0);
    std::vector<AudioSource*> sources;
    // Two sources more than there are voices ask to play. The first keeps its voice, the last is
    // turned away, and the state is read after a rendered frame.
    for (int i = 0; i < AudioRenderer::kMaxVoices + 2; ++i) {
        sources.push_back(MakeSource(clip));
        sources.back()->Play();
    }
    h.Frames(1);
    EXPECT_TRUE(sources.front()->isPlaying());
    EXPECT_FALSE(sources.back()->isPlaying());
    EXPECT_TRUE(Log::CapturedContains("voices", LogLevel::Warning));
}

TEST(AudioSourceTest, ContentNamesFieldsAsTheCodeDoes) {
    // The prefab names its components by type string, so the types have to be registered before
    // Parse() can build them.
    RegisterCoreComponents();
    RegisterAudioComponents();
    TestSupport::TempAssets assets;
    assets.Write("Sound/M.json",
                 R"({"master": {"name": "Master", "children": [{"name": "Sound"}]}})");
    std::vector<float> dc(4800, 0.5f);
    assets.Write("Sound/Sfx/dc.wav", WavCodec::Encode16(dc.data(), dc.size(), 1, kRate));
    // Resource paths leave out the file extension, and a mixer group is written as the mixer's
    // path, a colon and the group's name. The clip's name is the last part of its path, here "dc".
    const auto prefab = Prefab::Parse(R"({"name": "Speaker", "components": [{"type": "AudioSource",
        "clip": "Sound/Sfx/dc", "volume": 0.5, "pitch": 1.5, "loop": true, "playOnAwake": false,
        "spatialBlend": 1, "minDistance": 2, "maxDistance": 30, "rolloffMode": "Linear",
        "customRolloffCurve": {"keys": [{"time": 0, "value": 1}, {"time": 1, "value": 0}]},
        "outputAudioMixerGroup": "Sound/M:Sound"}, {"type": "AudioListener"}]})",
                                      "Speaker");
    const auto* s = prefab->root()->GetComponent<AudioSource>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->clip()->name(), "dc");
    EXPECT_FLOAT_EQ(s->volume(), 0.5f);
    EXPECT_FLOAT_EQ(s->pitch(), 1.5f);
    EXPECT_TRUE(s->loop());
    EXPECT_FALSE(s->playOnAwake());
    EXPECT_FLOAT_EQ(s->spatialBlend(), 1.f);
    EXPECT_FLOAT_EQ(s->maxDistance(), 30.f);
    EXPECT_EQ(s->rolloffMode(), AudioRolloffMode::Linear);
    EXPECT_EQ(s->customRolloffCurve().length(), 2u);
    // The reference gives only the group's own name, while path() spells out the way from the
    // master group down.
    EXPECT_EQ(s->outputAudioMixerGroup()->path(), "Master/Sound");
    EXPECT_NE(prefab->root()->GetComponent<AudioListener>(), nullptr);

    // Each entry pairs one bad field with a piece of the message it must cause. The field is
    // pasted into an otherwise empty AudioSource, so nothing else can be the reason for the error.
    const std::pair<const char*, const char*> faults[] = {
        {R"("rolloffMode": "Cubic")", "expected \"Logarithmic\", \"Linear\" or \"Custom\""},
        {R"("outputAudioMixerGroup": "Sound/M:Music")", "has no group 'Music'"},
        {R"("outputAudioMixerGroup": "Sound/None:Sound")", "no audio mixer at 'Sound/None'"},
        {R"("clip": "Sound/Sfx/none")", "no resource at 'Sound/Sfx/none'"},
    };
    for (const auto& [field, message] : faults) {
        try {
            Prefab::Parse(
                std::string(R"({"components": [{"type": "AudioSource", )") + field + "}]}", "Bad");
            // Reached only if Parse() did not throw. The failure is not fatal, so the remaining
            // entries are still tried.
            ADD_FAILURE() << "accepted " << field;
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

TEST(AudioSourceTest, TheDeviceCallbackRendersOnTheAudioThread) {
    // SDL's dummy driver runs the callback in real time, and never opens a sound card.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    TestSupport::RuntimeHost host(Engine::RuntimeOptions{.virtualClock = false});
    AudioSystemOptions o;
    o.device = true;
    o.captureInMemory = true;
    o.deviceBufferFrames = 256;
    auto* audio = host.runtime().AddSubsystem(std::make_unique<AudioSystem>(o));
    if (!audio->usingDevice()) {
        GTEST_SKIP() << "no SDL audio driver here";
    }
    AudioSource* s = MakeSource(Constant(0.25f, 0.05));
    s->Play();
    // The deadline turns a callback that never finishes the clip into a failed check instead of a
    // hang.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (s->isPlaying() && std::chrono::steady_clock::now() < until) {
        host.runtime().Step(0.01);
        // Rendering happens on another thread in real time; the sleep gives it time to get on
        // between steps.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(s->isPlaying());
    host.runtime().Step(0.01);
    const auto& c = audio->captured();
    std::vector<float> left(c.size() / 2);
    for (size_t i = 0; i < left.size(); ++i) {
        // The capture is interleaved stereo, so frame i has its left sample at 2 * i.
        left[i] = c[2 * i];
    }
    const auto [first, last] = AudibleSpan(left);
    // Only the length is fixed, 0.05 s * 48000 = 2400 frames; where the sound begins depends on
    // when the callback picks up the source.
    EXPECT_EQ(last - first, 2400u);
    EXPECT_NEAR(left[first + 100], 0.25f, 1e-6f);
}

}  // namespace
