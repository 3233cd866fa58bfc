/*
 * Drives the value tweens by hand, without a runtime: a test starts an animation, feeds Update
 * chosen amounts of time and compares the returned result, the value and the state with figures
 * worked out beforehand. AnimTo and DelayAnimTo return true when there was nothing left to play;
 * otherwise later Update calls move the value. Time past a boundary is carried over, so an
 * expected value follows from the sum of the steps so far. Many cases run a FloatTween from 0 to
 * 1, where the value equals the eased fraction.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Quorvel.Tween/ColorTween.h"
#include "Quorvel.Tween/FloatTween.h"
#include "Quorvel.Tween/QuaternionTween.h"
#include "Quorvel.Tween/Vector3Tween.h"

using namespace Quorvel::Common::Tween;
using Quorvel::Common::Ease;
using R = eUpdateReturn;

namespace {

TEST(PropTweenTest, AnimationsWithNothingToAnimateCompleteAtOnce) {
    FloatTween f;
    EXPECT_TRUE(f.AnimTo(10.f, 0.f));
    EXPECT_EQ(f.Value(), 10.f);
    EXPECT_EQ(f.State(), ePropTweenState::None);

    FloatTween back;
    // The loop mode has to be set before AnimTo, because it decides which end the value lands on
    // when there is nothing to play.
    back.SetLoop(eLoopType::Back);
    EXPECT_TRUE(back.AnimTo(10.f, 0.f));
    EXPECT_EQ(back.Value(), 0.f);  // a Back animation ends where it starts

    FloatTween negative;
    EXPECT_TRUE(negative.AnimTo(3.f, -1.f));  // without a curve a negative duration is none
    EXPECT_EQ(negative.Value(), 3.f);
    EXPECT_EQ(negative.Update(0.1f), R::Finished);  // idle
}

TEST(PropTweenTest, DelayLeavesTheValueAloneThenAnimates) {
    FloatTween f;
    EXPECT_FALSE(f.DelayAnimTo(1.f, 0.5f, 1.f));
    // Four steps of 0.12 s add up to 0.48 s, just short of the 0.5 s delay. The fifth brings the
    // total to 1 s, and the 0.5 s beyond the delay goes straight into the animation, which gives
    // 0.5.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(f.Update(0.12f), R::NoUpdate) << i;
        EXPECT_EQ(f.Value(), 0.f);
    }
    EXPECT_EQ(f.Update(0.52f), R::Update);
    EXPECT_FLOAT_EQ(f.Value(), 0.5f);
    EXPECT_EQ(f.Update(0.75f), R::Finished);  // past the end: clamped
    EXPECT_EQ(f.Value(), 1.f);
    EXPECT_EQ(f.State(), ePropTweenState::None);

    // With no duration the delay ends in a jump to the target.
    FloatTween jump;
    EXPECT_FALSE(jump.DelayAnimTo(5.f, 0.5f, 0.f));
    EXPECT_EQ(jump.Update(0.4f), R::NoUpdate);
    EXPECT_EQ(jump.Value(), 0.f);
    // The total of 0.6 s is past the delay, so the wait ends in Finished within the same call,
    // with no Update result in between.
    EXPECT_EQ(jump.Update(0.2f), R::Finished);
    EXPECT_EQ(jump.Value(), 5.f);
}

// Every loop mode at p = 0.25, 1.25 and 2.25 with QuadIn (e = t^2) from 0 to 1.
struct LoopCase {
    eLoopType loop;
    float values[3];
    R results[3];
};

class LoopModeTest : public ::testing::TestWithParam<LoopCase> {};

TEST_P(LoopModeTest, ShapesEachCycle) {
    const LoopCase c = GetParam();
    FloatTween f;
    f.SetLoop(c.loop);
    f.AnimTo(1.f, 1.f, Ease::eEaseType::QuadIn);
    // The steps add up to 0.25, 1.25 and 2.25 s, so each one lands a quarter into a new cycle of 1
    // s.
    const float steps[] = {0.25f, 1.f, 1.f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(f.Update(steps[i]), c.results[i]) << "step " << i;
        EXPECT_NEAR(f.Value(), c.values[i], 1e-6f) << "step " << i;
    }
}

constexpr R U = R::Update, L = R::LoopFinish, F = R::Finished;
INSTANTIATE_TEST_SUITE_P(
    AllModes, LoopModeTest,
    ::testing::Values(LoopCase{eLoopType::Once, {0.0625f, 1.f, 1.f}, {U, F, F}},
                      LoopCase{eLoopType::Back, {0.9375f, 0.f, 0.f}, {U, F, F}},
                      LoopCase{eLoopType::Loop, {0.0625f, 0.0625f, 0.0625f}, {U, L, L}},
                      LoopCase{eLoopType::PingPong, {0.0625f, 0.5625f, 0.0625f}, {U, L, L}},
                      LoopCase{eLoopType::Yoyo, {0.0625f, 0.9375f, 0.0625f}, {U, L, L}},
                      LoopCase{eLoopType::BackLoop, {0.9375f, 0.9375f, 0.9375f}, {U, L, L}},
                      LoopCase{eLoopType::BackPingPong, {0.9375f, 0.4375f, 0.9375f}, {U, L, L}},
                      LoopCase{eLoopType::BackYoyo, {0.9375f, 0.0625f, 0.9375f}, {U, L, L}}));

TEST(PropTweenTest, BackModesJumpToTheTargetAtTheStart) {
    FloatTween f;
    f.SetLoop(eLoopType::Back);
    // No Update has run yet, so the jump is made by AnimTo itself. From keeps the value from
    // before the jump, since that is where the animation has to end.
    EXPECT_FALSE(f.AnimTo(1.f, 1.f));
    EXPECT_EQ(f.Value(), 1.f);
    EXPECT_EQ(f.From(), 0.f);
}

TEST(PropTweenTest, PingPongIsHalfwayBackAtOneAndAHalfCycles) {
    FloatTween f;
    f.SetLoop(eLoopType::PingPong);
    f.AnimTo(1.f, 2.f);
    std::vector<R> results;
    // Cycles last 2 s, so the fourth step lands exactly on the boundary, and that already counts
    // as the end of the cycle.
    for (int i = 0; i < 6; ++i) {
        results.push_back(f.Update(0.5f));
    }
    EXPECT_EQ(results, (std::vector<R>{U, U, U, L, U, U}));  // the boundary at 2 s
    EXPECT_FLOAT_EQ(f.Value(), 0.5f);                        // 3 s: p = 1.5, on the way back
    EXPECT_EQ(f.LoopCount(), 1);
}

TEST(PropTweenTest, HoldBetweenCyclesCarriesTheRestOfTheFrame) {
    struct Case {
        eLoopType loop;
        // Picks the held value: From when false, To when true. It is not simply the last value
        // shown: a BackLoop cycle runs from 1 down to 0, yet true holds 1.
        bool keepAtEnd;
        float heldValue;
        float after;  // t = 0.1 into the next cycle
    };
    for (const Case& c :
         {Case{eLoopType::Loop, false, 0.f, 0.1f}, Case{eLoopType::Loop, true, 1.f, 0.1f},
          Case{eLoopType::BackLoop, false, 0.f, 0.9f},
          Case{eLoopType::BackLoop, true, 1.f, 0.9f}}) {
        FloatTween f;
        f.SetLoop(c.loop);
        f.SetLoopInterval(0.5f);
        f.SetIntervalKeepAtEnd(c.keepAtEnd);
        f.AnimTo(1.f, 1.f);
        EXPECT_EQ(f.Update(0.4f), R::Update);
        EXPECT_EQ(f.Update(0.4f), R::Update);
        EXPECT_EQ(f.Update(0.4f), R::LoopFinish);  // 1.2 s: 0.2 s into a hold of 0.5 s
        EXPECT_EQ(f.Value(), c.heldValue) << int(c.loop) << c.keepAtEnd;
        EXPECT_EQ(f.LoopCount(), 1);
        EXPECT_EQ(f.Update(0.4f), R::Update);  // 1.6 s: the hold ends after 0.3 s
        // Of this 0.4 s step, 0.3 s pays off the hold and 0.1 s enters the next cycle: 0.1 for
        // Loop and 1 - 0.1 = 0.9 for BackLoop.
        EXPECT_NEAR(f.Value(), c.after, 1e-5f) << int(c.loop) << c.keepAtEnd;
    }
}

TEST(PropTweenTest, OneUpdateOverSeveralCyclesCountsThemAll) {
    FloatTween f;
    f.SetLoop(eLoopType::Yoyo);
    f.SetLoopInterval(0.5f);
    f.AnimTo(1.f, 1.f);
    // The cycles are counted first and the holds added up afterwards: 3.7 s holds three cycles of
    // 1 s with 0.7 s over. Serving each 0.5 s hold in turn would fit only two full cycles into the
    // same time.
    EXPECT_EQ(f.Update(3.7f), R::LoopFinish);
    EXPECT_EQ(f.LoopCount(), 3);
    EXPECT_EQ(f.Value(), 1.f);             // held at the boundary: cycle 3 of a Yoyo starts at To
    EXPECT_EQ(f.Update(0.5f), R::Update);  // 0.8 s of hold owed (3 × 0.5 - 0.7)
    EXPECT_EQ(f.Value(), 1.f);
    EXPECT_EQ(f.Update(0.5f), R::Update);  // 0.2 s into cycle 3, from To back toward From
    EXPECT_NEAR(f.Value(), 0.8f, 1e-5f);

    // An overshoot beyond the hold owed skips the hold and carries all of it forward.
    FloatTween g;
    g.SetLoop(eLoopType::Loop);
    g.SetLoopInterval(0.1f);
    g.AnimTo(1.f, 1.f);
    // The overshoot is 0.5 s and the hold owed 0.1 s. The hold is dropped, not subtracted, so the
    // value is 0.5 and not 0.4.
    EXPECT_EQ(g.Update(1.5f), R::LoopFinish);
    EXPECT_FLOAT_EQ(g.Value(), 0.5f);
}

TEST(PropTweenTest, CurvesReplaceTheEaseAndCanGiveTheDuration) {
    // A straight line from 0 at 0 s to 1 at 2 s, so 1 s into it the fraction is 0.5 and a target
    // of 10 gives 5.
    const Engine::AnimationCurve curve = Engine::AnimationCurve::Linear(0.f, 0.f, 2.f, 1.f);
    FloatTween own;
    EXPECT_FALSE(own.AnimTo(10.f, -1.f, curve));  // a negative duration: the curve's 2 s
    own.Update(1.f);
    EXPECT_FLOAT_EQ(own.Value(), 5.f);
    EXPECT_EQ(own.Update(1.f), R::Finished);
    EXPECT_EQ(own.Value(), 10.f);

    FloatTween squeezed;
    squeezed.AnimTo(10.f, 1.f, curve);  // the whole curve over 1 s
    // A quarter of the 1 s duration reads the curve at a quarter of its own length, 0.5 s, where
    // it stands at 0.25.
    squeezed.Update(0.25f);
    EXPECT_FLOAT_EQ(squeezed.Value(), 2.5f);
}

TEST(PropTweenTest, GoToKeepsWithinItsSpeedsAndLandsExactly) {
    for (float target : {100.f, -100.f}) {
        FloatTween f;
        f.GoTo(target, 2.f, 1.f, 50.f);
        EXPECT_EQ(f.Value(), 0.f);  // nothing moves before the next update
        const float dt = 1.f / 60.f;
        R r = R::Update;
        int frames = 0;
        // The frame limit ends the loop even if the chase does not reach its target.
        while (r == R::Update && frames < 100000) {
            const float before = f.Value();
            r = f.Update(dt);
            const float step = std::fabs(f.Value() - before);
            EXPECT_LE(step, 50.f * dt + 1e-4f);
            // The last step may be shorter than the minimum speed asks for, because it is cut to
            // land on the target.
            if (r == R::Update) {
                EXPECT_GE(step, 1.f * dt - 1e-4f);
            }
            EXPECT_LE(std::fabs(f.Value()), 100.f);
            ++frames;
        }
        EXPECT_EQ(r, R::Finished);
        EXPECT_EQ(f.Value(), target);
        EXPECT_EQ(f.State(), ePropTweenState::None);
        // 100 units at 50 a second take 2 s, which is 120 frames of 1/60 s.
        EXPECT_GT(frames, 120);  // at most 50 units a second
    }

    Vector3Tween v;
    v.GoTo({3.f, 4.f, 0.f}, 1.f, 0.5f, 2.f);
    int frames = 0;
    // The target is 5 units away, so at the minimum of 0.5 a second the chase needs about 100
    // updates, well below the limit.
    while (v.Update(0.1f) == R::Update && frames < 1000) {
        ++frames;
    }
    EXPECT_EQ(v.Value(), Engine::Vector3(3.f, 4.f, 0.f));
}

TEST(PropTweenTest, ToCanOnlyBeSetDuringSpeedControl) {
    FloatTween f;
    f.AnimTo(1.f, 1.f);
    try {
        f.SetTo(5.f);
        FAIL() << "set To during a timed animation";
    } catch (const Engine::InvalidOperationError& e) {
        EXPECT_EQ(std::string(e.what()), "'To' can only be set during SpeedControl !");
    }
    // The setter throws before it stores anything, so the running animation keeps its target.
    EXPECT_EQ(f.To(), 1.f);

    // With both speed limits at 100 the chase covers up to 100 units in the 1 s update, so it
    // reaches -1 from 0 in a single call.
    f.GoTo(10.f, 0.f, 100.f, 100.f);
    f.SetTo(-1.f);  // retargets the chase
    EXPECT_EQ(f.Update(1.f), R::Finished);
    EXPECT_EQ(f.Value(), -1.f);
}

TEST(PropTweenTest, SettingTheValueStopsAndANewAnimationStartsFromIt) {
    FloatTween f;
    f.AnimTo(1.f, 1.f);
    f.Update(0.5f);
    f.SetValue(7.f);
    EXPECT_EQ(f.State(), ePropTweenState::None);
    EXPECT_EQ(f.Update(0.1f), R::Finished);
    EXPECT_EQ(f.Value(), 7.f);
    f.AnimTo(9.f, 1.f);
    // From is taken when AnimTo is called, so the interrupted run from 0 to 1 leaves no trace:
    // halfway from 7 to 9 is 8.
    EXPECT_EQ(f.From(), 7.f);
    f.Update(0.5f);
    EXPECT_FLOAT_EQ(f.Value(), 8.f);
}

TEST(PropTweenTest, RotationsAndColoursAnimateButHaveNoSpeedControl) {
    QuaternionTween q;
    const Engine::Quaternion quarter = Engine::AngleAxis(90.f, Engine::Vectors::up);
    q.SetValue(Engine::kIdentityRotation);
    // Blending toward the negated quaternion without flipping its sign would turn 270 degrees the
    // other way, and the halfway point would miss 45 degrees.
    q.AnimTo(-quarter, 1.f);  // the same rotation with the other sign: still the short way
    q.Update(0.5f);
    EXPECT_NEAR(Engine::Angle(q.Value(), Engine::AngleAxis(45.f, Engine::Vectors::up)), 0.f, 0.05f);
    EXPECT_NEAR(glm::length(q.Value()), 1.f, 1e-5f);
    // GoTo accepts the call; the error comes with the first Update that has to compute a speed
    // step.
    q.GoTo(quarter, 1.f, 0.f, 1.f);
    EXPECT_THROW(q.Update(0.1f), Engine::NotImplementedError);

    ColorTween c;
    c.SetValue(Engine::Colors::black);
    c.AnimTo(Engine::Colors::white, 1.f);
    c.Update(0.25f);
    EXPECT_NEAR(c.Value().r, 0.25f, 1e-6f);
    EXPECT_EQ(c.Value().a, 1.f);
    c.GoTo(Engine::Colors::red, 1.f, 0.f, 1.f);
    EXPECT_THROW(c.Update(0.1f), Engine::NotImplementedError);
}

}  // namespace
