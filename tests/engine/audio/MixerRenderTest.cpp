// Offline renders measured on the output buffer: levels, pitch, loops, distance.
#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/MasterLimiter.h"
#include "engine/core/GameObject.h"
#include "tests/engine/audio/AudioTestSupport.h"

using namespace Engine;
using namespace AudioTests;

namespace {

AudioSource* MakeSource(std::shared_ptr<AudioClip> clip, Vector3 position = Vector3(0.f)) {
    auto* o = GameObject::Create("Src");
    o->transform()->SetPosition(position);
    auto* s = o->AddComponent<AudioSource>();
    s->SetPlayOnAwake(false);
    s->SetClip(std::move(clip));
    return s;
}

TEST(MixerRenderTest, VolumeAndGroupDecibelsSetTheLevel) {
    AudioHost h;
    auto mixer =
        AudioMixer::Parse(R"({"master": {"name": "Master", "children": [{"name": "Sound"}]},
        "exposed": {"Volume_Sound": {"group": "Sound", "parameter": "volume"}}})",
                          "m");
    ASSERT_TRUE(mixer->SetFloat("Volume_Sound", -6.f));
    AudioSource* s = MakeSource(Sine(440.0, 2.0));
    s->SetVolume(0.5f);
    s->SetOutputAudioMixerGroup(mixer->FindGroup("Sound"));
    s->Play();
    h.Seconds(1.0);
    const auto left = h.Channel(0);
    const auto right = h.Channel(1);
    const double expected = (1.0 / std::sqrt(2.0)) * 0.5 * std::pow(10.0, -6.0 / 20.0);
    // 0.25 s to 0.75 s: 220 whole periods, away from the start.
    EXPECT_NEAR(Rms(left, 12000, 36000), expected, 1e-3);
    EXPECT_NEAR(Rms(right, 12000, 36000), expected, 1e-3);
}

TEST(MixerRenderTest, PitchTwoHalvesTheDurationAndDoublesTheFrequency) {
    struct Run {
        float pitch;
        size_t length;
        int crossings;
    };
    std::vector<Run> runs;
    for (float pitch : {1.f, 2.f}) {
        AudioHost h;
        AudioSource* s = MakeSource(Sine(440.0, 1.0, 0.5f));
        s->SetPitch(pitch);
        s->Play();
        h.Seconds(1.5);
        EXPECT_FALSE(s->isPlaying());
        const auto left = h.Channel(0);
        const auto [first, last] = AudibleSpan(left);
        int crossings = 0;
        for (size_t i = first + 1; i < last; ++i) {
            crossings += (left[i - 1] < 0.f) != (left[i] < 0.f);
        }
        runs.push_back({pitch, last - first, crossings});
    }
    EXPECT_NEAR(double(runs[0].length), 48000.0, 2.0);
    EXPECT_NEAR(double(runs[1].length), 24000.0, 2.0);
    // The same 440 periods, played twice as fast.
    EXPECT_NEAR(runs[0].crossings, 880, 2);
    EXPECT_NEAR(runs[1].crossings, 880, 2);
}

TEST(MixerRenderTest, ALoopWrapsWithoutAClick) {
    // 480 Hz over 0.1 s: 48 whole periods, so a seamless loop is a pure tone. At a pitch that
    // puts the wrap between samples the interpolation must reach across it.
    for (float pitch : {1.f, 1.37f}) {
        AudioHost h;
        AudioSource* s = MakeSource(Sine(480.0, 0.1, 0.8f));
        s->SetLoop(true);
        s->SetPitch(pitch);
        s->Play();
        h.Seconds(1.0);
        EXPECT_TRUE(s->isPlaying());
        const auto left = h.Channel(0);
        ASSERT_GE(left.size(), 48000u);
        // A pure tone moves at most 2·pi·f/rate of its amplitude between two samples; a
        // click at a wrap would jump far more.
        const double limit = 0.8 * 2.0 * std::numbers::pi * 480.0 * pitch / kRate;
        EXPECT_LE(MaxStep(left, 1, 48000), limit * 1.02) << "pitch " << pitch;
        EXPECT_NEAR(Rms(left, 4800, 48000), 0.8 / std::sqrt(2.0), 2e-3) << "pitch " << pitch;
    }
}

struct DistanceCase {
    const char* name;
    AudioRolloffMode mode;
    float distance;
    float expectedGain;
};

class AttenuationTest : public ::testing::TestWithParam<DistanceCase> {};

TEST_P(AttenuationTest, FollowsTheRolloff) {
    const DistanceCase c = GetParam();
    AudioHost h;
    auto* ears = GameObject::Create("Camera")->AddComponent<AudioListener>();
    ears->transform()->SetPosition({3.f, 0.f, 0.f});
    AudioSource* s = MakeSource(Constant(0.5f, 1.0), {3.f, 0.f, c.distance});
    s->SetLoop(true);
    s->SetSpatialBlend(1.f);
    s->SetMinDistance(2.f);
    s->SetMaxDistance(20.f);
    s->SetRolloffMode(c.mode);
    // Custom: full volume to 0.25 of the range, then a straight fall to 0 at the end.
    s->SetCustomRolloffCurve(AnimationCurve(
        {{0.f, 1.f, 0.f, 0.f}, {0.25f, 1.f, 0.f, -4.f / 3.f}, {1.f, 0.f, -4.f / 3.f, 0.f}}));
    s->Play();
    h.Seconds(0.2);
    EXPECT_NEAR(s->RolloffGain(c.distance), c.expectedGain, 1e-5f);
    // Straight ahead: both ears alike.
    EXPECT_NEAR(h.Channel(0).back(), 0.5f * c.expectedGain, 1e-4f) << c.name;
    EXPECT_NEAR(h.Channel(1).back(), 0.5f * c.expectedGain, 1e-4f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Distances, AttenuationTest,
    ::testing::Values(DistanceCase{"LogAtMin", AudioRolloffMode::Logarithmic, 2.f, 1.f},
                      DistanceCase{"LogInside", AudioRolloffMode::Logarithmic, 0.5f, 1.f},
                      DistanceCase{"LogMid", AudioRolloffMode::Logarithmic, 10.f, 0.2f},
                      DistanceCase{"LogAtMax", AudioRolloffMode::Logarithmic, 20.f, 0.1f},
                      DistanceCase{"LogBeyondMaxHolds", AudioRolloffMode::Logarithmic, 80.f, 0.1f},
                      DistanceCase{"LinearAtMin", AudioRolloffMode::Linear, 2.f, 1.f},
                      DistanceCase{"LinearMid", AudioRolloffMode::Linear, 11.f, 0.5f},
                      DistanceCase{"LinearAtMax", AudioRolloffMode::Linear, 20.f, 0.f},
                      DistanceCase{"CustomFlatPart", AudioRolloffMode::Custom, 4.f, 1.f},
                      DistanceCase{"CustomMid", AudioRolloffMode::Custom, 12.5f, 0.5f},
                      DistanceCase{"CustomAtMax", AudioRolloffMode::Custom, 20.f, 0.f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MixerRenderTest, ThreeDSourcesPanByTheListenersRightAndBlendWith2D) {
    AudioHost h;
    auto* ears = GameObject::Create("Camera")->AddComponent<AudioListener>();
    ears->transform()->SetEulerAngles({0.f, 90.f, 0.f});  // facing +x: its right is -z
    AudioSource* s = MakeSource(Constant(0.5f, 1.0), {0.f, 0.f, -1.f});
    s->SetLoop(true);
    s->SetSpatialBlend(1.f);
    s->Play();
    h.Seconds(0.1);
    EXPECT_NEAR(h.Channel(0).back(), 0.f, 1e-4f);
    EXPECT_NEAR(h.Channel(1).back(), 0.5f, 1e-4f);
    s->SetSpatialBlend(0.5f);  // half-way back to the centre, still at full volume
    h.Seconds(0.1);
    EXPECT_NEAR(h.Channel(0).back(),
                0.5f * std::sqrt(2.f) * std::cos(1.5f * std::numbers::pi_v<float> / 4.f), 1e-4f);
    EXPECT_NEAR(h.Channel(1).back(), 0.5f, 1e-4f);
}

TEST(MixerRenderTest, SourcesSumInFloatAndAreLimitedOnceAtTheEnd) {
    AudioHost h;
    // +0.7 and +0.7 and -0.6: summed first (0.8), not clamped one by one (which would give
    // 0.4 after clamping 1.4 to 1).
    for (float v : {0.7f, 0.7f, -0.6f}) {
        AudioSource* s = MakeSource(Constant(v, 1.0));
        s->SetLoop(true);
        s->Play();
    }
    h.Seconds(0.1);
    EXPECT_NEAR(h.Channel(0).back(), 0.8f, 1e-5f);
    AudioSource* loud = MakeSource(Constant(0.9f, 1.0));
    loud->SetLoop(true);
    loud->Play();
    h.Seconds(0.1);
    // 1.7 in all: held at the master stage's ceiling, below full scale.
    EXPECT_NEAR(h.Channel(0).back(), MasterLimiter::kCeiling, 1e-5f);
}

TEST(MixerRenderTest, VolumeChangesRampInsteadOfStepping) {
    AudioHost h;
    AudioSource* s = MakeSource(Constant(1.f, 2.0));
    s->SetLoop(true);
    s->Play();
    h.Seconds(0.1);
    const size_t before = h.Channel(0).size();
    s->SetVolume(0.f);
    h.Seconds(0.1);
    const auto left = h.Channel(0);
    // The drop from 1 to 0 is spread over the ramp, one small step per sample.
    EXPECT_LE(MaxStep(left, before - 1, left.size()), 1.f / AudioRenderer::kRampFrames + 1e-5f);
    EXPECT_EQ(left.back(), 0.f);
}

}  // namespace
