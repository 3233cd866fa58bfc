/*
 * Checks how the frame loop turns frame lengths into scaled time, fixed steps and clock time, and
 * which behaviours hear of an application pause. The host plays a span of seconds in frames of a
 * given length while a Recorder counts the fixed steps. The expected counts rest on a fixed step
 * of 0.02 s of scaled time.
 */
#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "tests/engine/core/Recorder.h"
#include "tests/support/RuntimeFixture.h"

using namespace Engine;

namespace {

struct FixedCase {
    float timeScale;
    double seconds;
    double frameDelta;
    int64_t expectedSteps;
};

class FixedStepTest : public ::testing::TestWithParam<FixedCase> {};

TEST_P(FixedStepTest, StepsFollowScaledTime) {
    const FixedCase c = GetParam();
    TestSupport::RuntimeHost host;
    auto* r = GameObject::Create("A")->AddComponent<CoreTests::Recorder>();
    // Fixed steps are counted, not logged, so the per-frame entries would only fill the shared
    // call log.
    r->recordFrames = false;
    Time::SetTimeScale(c.timeScale);
    host.Seconds(c.seconds, c.frameDelta);
    EXPECT_EQ(r->fixedUpdates, c.expectedSteps);
    EXPECT_EQ(host.runtime().stats().fixedSteps, uint64_t(c.expectedSteps));
    EXPECT_NEAR(Time::unscaledTime(), c.seconds, 1e-6);
    EXPECT_NEAR(Time::time(), c.seconds * c.timeScale, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(TimeScales, FixedStepTest,
                         ::testing::Values(FixedCase{1.f, 5.0, 1.0 / 60, 250},
                                           FixedCase{0.5f, 5.0, 1.0 / 60, 125},
                                           FixedCase{0.f, 5.0, 1.0 / 60, 0},
                                           FixedCase{1.f, 1.0, 0.05, 50},
                                           FixedCase{2.f, 1.0, 1.0 / 30, 100}));

TEST(FrameLoopTest, LongFramesAreCappedAndTimeReadsInsideFixedSteps) {
    TestSupport::RuntimeHost host;
    auto* r = GameObject::Create("A")->AddComponent<CoreTests::Recorder>();
    r->recordFrames = false;
    host.runtime().Step(5.0);  // a hitch: capped at a third of a second
    EXPECT_NEAR(Time::unscaledDeltaTime(), 0.3333333, 1e-6);
    // A third of a second holds 16 whole steps of 0.02 s, which is 0.32 s; what is left is too
    // short for a seventeenth.
    EXPECT_EQ(r->fixedUpdates, 16);
    EXPECT_EQ(Time::frameCount(), 1);
}

TEST(FrameLoopTest, VirtualClockMovesWallTimeAndDateWithTheFrames) {
    TestSupport::RuntimeHost host;
    const DateTime before = Clocks::UtcNow();
    const double wall = Clocks::WallSeconds();
    // A scale of 0 freezes game time alone: wall time, date and time since startup must still
    // advance by the 2 seconds.
    Time::SetTimeScale(0.f);
    host.Seconds(2.0);
    EXPECT_NEAR(Clocks::WallSeconds() - wall, 2.0, 1e-9);
    EXPECT_NEAR((Clocks::UtcNow() - before).TotalSeconds(), 2.0, 1e-6);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 2.0, 1e-9);
    EXPECT_EQ(Time::time(), 0.0);
}

TEST(FrameLoopTest, ApplicationPauseReachesActiveBehaviours) {
    struct Pausable : Behaviour {
        std::vector<bool> seen;
        void OnApplicationPause(bool p) override { seen.push_back(p); }
    };
    TestSupport::RuntimeHost host;
    auto* p = GameObject::Create("P")->AddComponent<Pausable>();
    auto* off = GameObject::Create("Off")->AddComponent<Pausable>();
    // Switched off before the pause, so neither the pause nor the resume may reach it.
    off->gameObject()->SetActive(false);
    host.runtime().SetApplicationPaused(true);
    host.runtime().SetApplicationPaused(false);
    EXPECT_EQ(p->seen, (std::vector<bool>{true, false}));
    EXPECT_TRUE(off->seen.empty());
}

}  // namespace
