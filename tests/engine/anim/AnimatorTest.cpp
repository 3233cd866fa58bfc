/*
 * Drives an Animator over a rig with a single moving part and compares the pose and the state info
 * with numbers that follow from the clips. Hold and Slide make clips whose value at a given time
 * is obvious, so a wrong blend or time shows up directly in the arm's transform. Time moves in two
 * ways: Advance steps one animator by hand, for exact weights, while host.Seconds runs the whole
 * frame loop, where activity, time scale and update mode count. The last test uses a complete
 * figure with its own clips instead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "tests/engine/anim/AnimScenes.h"
#include "tests/support/RuntimeFixture.h"

using namespace Engine;

namespace {

/// A clip that holds `arm` at one position and turn (degrees about y) for `length` seconds.
std::shared_ptr<AnimationClip> Hold(const char* name, float x, float turn, float length = 1.f,
                                    bool loop = true) {
    auto c = std::make_shared<AnimationClip>(name);
    // Two equal keys keep the value constant while giving the clip its length, which normalised
    // times and fades are measured against.
    c->SetCurve("Arm", "localPosition.x", AnimationCurve{Keyframe(0.f, x), Keyframe(length, x)});
    c->SetCurve("Arm", "localEulerAngles.y",
                AnimationCurve{Keyframe(0.f, turn), Keyframe(length, turn)});
    c->SetLooping(loop);
    return c;
}

/// A clip that slides `arm` along x from 0 to `length` at 1 m/s.
std::shared_ptr<AnimationClip> Slide(const char* name, float length, bool loop) {
    auto c = std::make_shared<AnimationClip>(name);
    // The end value equals the duration, so x in metres is also the clip time in seconds.
    c->SetCurve("Arm", "localPosition.x", AnimationCurve::Linear(0.f, 0.f, length, length));
    c->SetLooping(loop);
    return c;
}

class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest() {
        AnimTests::AddAnimationSystem(host.runtime());
        rig = GameObject::Create("Rig");
        arm = GameObject::Create("Arm", rig->transform())->transform();
        // The rest pose is set before the Animator is added. Its y = 1 has no curve in Hold or
        // Slide, so tests can tell whether parts without a curve are left at rest.
        arm->SetLocalPosition({0.f, 1.f, 0.f});
        animator = rig->AddComponent<Animator>();
    }
    float Normalized() const { return animator->GetCurrentAnimatorStateInfo(0).normalizedTime; }

    TestSupport::RuntimeHost host;
    GameObject* rig = nullptr;
    Transform* arm = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, CrossFadeAtWeightZeroAndOneGivesTheClipsExactly) {
    // The turns 170 and -170 lie 20 degrees apart through 180 but 340 apart through 0, which makes
    // a blend that takes the long way visible.
    animator->AddState("A", Hold("A", 2.f, 170.f));
    animator->AddState("B", Hold("B", 4.f, -170.f));
    // A step of zero applies the pose without moving time; the arm is not read before it.
    animator->Advance(0.f);
    const Vector3 posA = arm->localPosition();
    const Quaternion rotA = arm->localRotation();
    EXPECT_EQ(posA, Vector3(2.f, 1.f, 0.f));

    animator->CrossFadeInFixedTime("B", 1.f);
    animator->Advance(0.f);  // weight 0: clip A exactly
    EXPECT_EQ(arm->localPosition(), posA);
    EXPECT_EQ(arm->localRotation(), rotA);
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0).IsName("B"));

    animator->Advance(0.5f);  // half way: linear position, rotation the short way through 180
    EXPECT_NEAR(arm->localPosition().x, 3.f, 1e-5f);
    EXPECT_NEAR(arm->localPosition().y, 1.f, 1e-6f);
    // Half way the arm should face 180 degrees, which turns forward to z = -1; through 0 it would
    // be z = +1.
    const Vector3 forward = arm->localRotation() * Vectors::forward;
    EXPECT_NEAR(forward.z, -1.f, 1e-4f) << "turned through 0 instead of 180";

    animator->Advance(0.5f);  // weight 1: clip B exactly
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("B"));
    // The expected turn is stored in a Transform too, so the exact comparison is between two
    // stored rotations and not with a freshly built one.
    Transform* probe = GameObject::Create("Probe")->transform();
    probe->SetLocalRotation(Euler(0.f, -170.f, 0.f));
    EXPECT_EQ(arm->localPosition(), Vector3(4.f, 1.f, 0.f));
    EXPECT_EQ(arm->localRotation(), probe->localRotation());
}

TEST_F(AnimatorTest, NormalisedTimeCountsPastOneAndOnceStatesHoldTheirLastPose) {
    animator->AddState("loop", Slide("loop", 0.4f, true));
    animator->AddState("once", Slide("once", 0.4f, false));
    struct Case {
        const char* state;
        float x;
    };
    // Both states run 1 s over a 0.4 s clip, so 2.5 passes. The loop is half way through its third
    // pass, at 0.2, while the other holds its end at 0.4. The normalised time goes on counting in
    // both.
    for (const Case c : {Case{"loop", 0.2f}, Case{"once", 0.4f}}) {
        animator->Play(c.state, 0, 0.f);
        host.Seconds(1.0);  // 2.5 passes of the clip on the virtual clock
        const AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
        EXPECT_TRUE(info.IsName(c.state));
        EXPECT_NEAR(info.normalizedTime, 2.5f, 1e-4f) << c.state;
        EXPECT_FLOAT_EQ(info.length, 0.4f);
        EXPECT_NEAR(arm->localPosition().x, c.x, 1e-4f) << c.state;
    }
}

TEST_F(AnimatorTest, PlayWithANegativeTimeKeepsTheStatesTime) {
    animator->AddState("A", Slide("A", 2.f, true));
    animator->AddState("B", Slide("B", 2.f, true));
    struct Step {
        const char* state;
        float time;
        const char* expectState;
        float expectNormalized;
    };
    // The order matters: each step starts from the state and time the previous one left. After
    // {"B", 1.5} the arm is at fmod(1.5, 1) * 2 = 1, and the step after it must bring A back at 0.
    const Step steps[] = {
        {"A", 0.25f, "A", 0.25f},
        {"A", -1.f, "A", 0.25f},  // the same state goes on where it is
        {"A", Animator::kKeepTime, "A", 0.25f},
        {"B", -1.f, "B", 0.f},  // another starts at its beginning
        {"B", 1.5f, "B", 1.5f},
        {"A", std::nanf(""), "A", 0.f},
        {"nowhere", 0.5f, "A", 0.f},  // an unknown state changes nothing
    };
    for (const Step& s : steps) {
        animator->Play(s.state, 0, s.time);
        // Play is followed by a zero step so that the arm shows the new state before it is read.
        animator->Advance(0.f);
        EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName(s.expectState)) << s.state;
        EXPECT_FLOAT_EQ(Normalized(), s.expectNormalized) << s.state << " at " << s.time;
        EXPECT_FLOAT_EQ(arm->localPosition().x, std::fmod(s.expectNormalized, 1.f) * 2.f)
            << s.state;
    }
    EXPECT_TRUE(Log::CapturedContains("no state 'nowhere'", LogLevel::Warning));
    animator->Play("A", 1, 0.5f);
    EXPECT_TRUE(Log::CapturedContains("only layer 0 exists", LogLevel::Warning));
    // The refused call asked for 0.5, so a time of 0 shows that it had no effect on layer 0.
    EXPECT_FLOAT_EQ(Normalized(), 0.f);

    // A play at a time keeps counting from it in the frame loop.
    animator->Play("A", 0, 0.5f);
    host.Seconds(0.5);
    // 0.5 s of a 2 s clip adds 0.25 to the starting 0.5.
    EXPECT_NEAR(Normalized(), 0.75f, 1e-4f);
}

TEST_F(AnimatorTest, ALoopingStateStandsStillWhileItsObjectIsInactive) {
    animator->AddState("run", Slide("run", 1.f, true));
    host.Seconds(0.5);
    EXPECT_NEAR(Normalized(), 0.5f, 1e-4f);
    struct Pause {
        const char* how;
        std::function<void(bool)> set;
    };
    const Pause pauses[] = {
        {"object inactive", [&](bool on) { rig->SetActive(on); }},
        {"parent inactive",
         [&](bool on) {
             // The parent is made on the first call, which switches it off; the later call finds
             // it in place and switches the same object on again.
             if (rig->transform()->parent() == nullptr) {
                 rig->transform()->SetParent(GameObject::Create("Parent")->transform());
             }
             rig->transform()->parent()->gameObject()->SetActive(on);
         }},
        {"animator disabled", [&](bool on) { animator->SetEnabled(on); }},
    };
    // Carried from one pause to the next: 0.5, 0.7, 0.9, 1.1. Only the 0.2 s after each pause
    // counts, not the 1 s inside it, and the last value has wrapped, so the arm is expected at
    // 0.1.
    float expected = 0.5f;
    for (const Pause& p : pauses) {
        p.set(false);
        const float x = arm->localPosition().x;
        host.Seconds(1.0);
        EXPECT_NEAR(Normalized(), expected, 1e-4f) << p.how;
        EXPECT_EQ(arm->localPosition().x, x) << p.how;
        // Coming back resumes the state where it stood, unlike an Animation, which starts its
        // default clip again.
        p.set(true);
        host.Seconds(0.2);
        expected += 0.2f;
        EXPECT_NEAR(Normalized(), expected, 1e-4f) << p.how;
        EXPECT_NEAR(arm->localPosition().x, std::fmod(expected, 1.f), 1e-4f) << p.how;
    }
}

TEST_F(AnimatorTest, CrossFadesLastAShareOfTheCurrentStateAndInterruptionsDoNotJump) {
    animator->AddState("A", Slide("A", 2.f, true));
    animator->AddState("B", Hold("B", 10.f, 90.f));
    animator->AddState("C", Hold("C", -10.f, 0.f));
    animator->Advance(0.f);
    animator->CrossFade("B", 0.5f, 0, 0.f);  // half of A's 2 s
    // The fade lasts 0.5 * 2 s = 1 s. At 0.9 s A still counts as the current state; at 1.1 s the
    // fade is over and B has taken its place.
    animator->Advance(0.9f);
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("A"));
    animator->Advance(0.2f);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_FLOAT_EQ(arm->localPosition().x, 10.f);

    // Fading into the state that plays, without a time, does nothing.
    animator->CrossFade("B", 0.5f);
    EXPECT_FALSE(animator->IsInTransition(0));

    animator->CrossFadeInFixedTime("A", 1.f, 0, 0.f);
    animator->Advance(0.5f);
    // B holds x = 10 and A, restarted, has slid to 0.5, which makes the half-way pose about 5.25.
    const Vector3 before = arm->localPosition();
    const Quaternion turnBefore = arm->localRotation();
    animator->CrossFadeInFixedTime("C", 0.5f);  // cuts in half way through B to A
    animator->Advance(0.f);
    EXPECT_EQ(arm->localPosition(), before);
    EXPECT_EQ(arm->localRotation(), turnBefore);
    animator->Advance(0.25f);
    // The new fade starts from the pose as it stood at the cut. Were A still sliding underneath,
    // its share would have moved on and the mix with before.x would not match; from 5.25 the
    // middle is about -2.375.
    EXPECT_NEAR(arm->localPosition().x, glm::mix(before.x, -10.f, 0.5f), 1e-4f);
    animator->Advance(0.25f);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("C"));
    EXPECT_FLOAT_EQ(arm->localPosition().x, -10.f);
}

TEST_F(AnimatorTest, PartsAStateDoesNotAnimateGoBackToRest) {
    auto turn = std::make_shared<AnimationClip>("turn");
    // There is no position curve here, so the x left by "slide" can go away only if the animator
    // writes the rest value back.
    turn->SetCurve("Arm", "localEulerAngles.y", AnimationCurve{Keyframe(0.f, 45.f)});
    animator->AddState("slide", Slide("slide", 1.f, true));
    animator->AddState("turn", turn);
    host.Seconds(0.5);
    EXPECT_NEAR(arm->localPosition().x, 0.5f, 1e-4f);
    // "slide" has no rotation curve, so the arm keeps its resting turn.
    EXPECT_EQ(arm->localRotation(), kIdentityRotation);
    animator->Play("turn");
    host.Frames(1);
    EXPECT_EQ(arm->localPosition(), Vector3(0.f, 1.f, 0.f));
    EXPECT_NEAR(glm::degrees(glm::angle(arm->localRotation())), 45.f, 1e-3f);
}

TEST_F(AnimatorTest, AnUnscaledAnimatorRunsWhileTheGameIsStopped) {
    animator->AddState("run", Slide("run", 1.f, true));
    GameObject* otherRig = GameObject::Create("Other");
    GameObject::Create("Arm", otherRig->transform());
    // The second rig keeps the default update mode and serves as the control: with the time scale
    // at 0 it must not move.
    Animator* other = otherRig->AddComponent<Animator>();
    other->AddState("run", Slide("run", 1.f, true));
    animator->SetUpdateMode(AnimatorUpdateMode::UnscaledTime);
    animator->SetSpeed(2.f);
    Time::SetTimeScale(0.f);
    host.Seconds(0.25);
    // 0.25 s at speed 2 covers 0.5 s of the 1 s clip.
    EXPECT_NEAR(Normalized(), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(other->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.f);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).speed, 2.f);
}

TEST_F(AnimatorTest, TheBlockyFigureRunsAndWavesFromItsOwnClips) {
    AnimTests::Figure figure = AnimTests::BuildFigure("Hero", AnimTests::UnlitLook());
    Animator* a = AnimTests::AddFigureAnimator(figure);
    host.Seconds(0.15);  // a quarter of the run: the hips at the top of their bob
    EXPECT_NEAR(figure.part("Hips")->localPosition().y, 1.f, 2e-3f);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("run"));
    a->Play("wave", 0, 0.5f);
    a->Advance(0.f);
    // The direction from the upper arm's origin to a point 0.28 below the forearm's, both in world
    // space. Normalised, x near 1 means that the whole arm is stretched out sideways, whatever its
    // length.
    const Vector3 hand = figure.part("ForearmR")->TransformPoint({0.f, -0.28f, 0.f}) -
                         figure.part("UpperArmR")->position();
    EXPECT_NEAR(glm::normalize(hand).x, 1.f, 1e-3f) << "the arm points out level";
    // A w of 1 is the identity rotation, so nothing of the run's swing is left in the leg.
    EXPECT_NEAR(figure.part("ThighL")->localRotation().w, 1.f, 1e-6f) << "back at rest";
}

}  // namespace
