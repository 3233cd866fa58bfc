/*
 * Checks the pooled tweeners that write an animated value to a live target. GetTweener hands out a
 * cached or new tweener and reads the target's start value, To or UnscaledDelayTo starts it, and
 * the host's frames move it until it finishes, is stopped or goes back to the pool through
 * CacheTweener. AutoCache makes a finished tweener return by itself. A pooled tweener loses its
 * settings and may be handed to someone else, so whoever keeps a pointer must not go on using it
 * as their own.
 */
#include <string>

#include <gtest/gtest.h>

#include "Quorvel.Tween/PositionTweener.h"
#include "Quorvel.Tween/RigidbodyTweeners.h"
#include "Quorvel.Tween/RotationTweener.h"
#include "Quorvel.Tween/ScaleTweener.h"
#include "Quorvel.Tween/Tweener.h"
#include "Quorvel.Tween/UITweeners.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "tests/Quorvel.Tween/TweenFixtures.h"

using namespace Quorvel::Common::Tween;
using namespace TweenTests;
using Engine::GameObject;
using Engine::Vector3;
using Quorvel::Common::Ease;

namespace {

// TweenWorld clears the pool around each test, so the made and cached counts start from zero and
// can be compared as exact numbers.
class TweenerTest : public ::testing::Test, public TweenWorld {};

TEST_F(TweenerTest, FireAndForgetScaleRunsOnRealTimeAndReturnsToThePool) {
    Engine::Transform* t = GameObject::Create("Icon")->transform();
    auto* tweener = Tweener::GetTweener<ScaleTweener>(t);
    EXPECT_EQ(tweener->StartValue(), Engine::Vectors::one);
    // Has to be set on each use, since returning to the pool switches it off again.
    tweener->AutoCache = true;
    int finished = 0;
    tweener->OnFinishEvent.Add([&] { ++finished; });
    Engine::Time::SetTimeScale(0.f);  // game time stands still; the tween runs on real time
    tweener->UnscaledDelayTo(Vector3(2.f), 0.1f, 0.5f, Ease::eEaseType::BackOut);

    float largest = 0.f;
    // Delay and animation take 0.6 s together, 12 frames of 0.05 s, so the last two frames also
    // show that nothing changes after the finish.
    for (int frame = 1; frame <= 14; ++frame) {  // 0.7 s of frames of 0.05 s
        host.Frames(1, 0.05);
        const float s = t->localScale().x;
        if (frame == 1) {
            EXPECT_EQ(s, 1.f) << "still in the delay";
        }
        largest = std::max(largest, s);
    }
    // The scale runs from 1 to 2, so this asks for an overshoot of more than 5 percent of the way.
    EXPECT_GT(largest, 2.05f);  // BackOut overshoots
    EXPECT_EQ(t->localScale(), Vector3(2.f));
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(tweener->Playing());
    // The pointer can still be read here because the pool keeps the object, but its target and
    // listeners are gone.
    EXPECT_EQ(Tweener::CachedCount<ScaleTweener>(), 1u);
    EXPECT_EQ(tweener->Target(), nullptr);
    EXPECT_TRUE(tweener->OnFinishEvent.Empty());

    Engine::Transform* other = GameObject::Create("Other")->transform();
    other->SetLocalScale(Vector3(3.f));
    auto* again = Tweener::GetTweener<ScaleTweener>(other);
    EXPECT_EQ(again, tweener);
    EXPECT_EQ(again->Target(), other);
    // The start value is read anew from the new target, so a later Reset would not bring back the
    // scale of the first one.
    EXPECT_EQ(again->StartValue(), Vector3(3.f));
    EXPECT_FALSE(again->AutoCache);
    EXPECT_EQ(Tweener::MadeCount(), 1u);
}

TEST_F(TweenerTest, ALoopingTweenerFiresEveryCycleAndStaysOut) {
    Engine::Transform* t = GameObject::Create("Float")->transform();
    auto* tweener = Tweener::GetTweener<PositionTweener>(t);
    tweener->AutoCache = true;
    tweener->SetLoop(eLoopType::PingPong);
    int cycles = 0;
    tweener->OnFinishEvent.Add([&] { ++cycles; });
    tweener->To(Vector3(0.f, 1.f, 0.f), 0.5f);
    host.Seconds(2.1, 0.05);
    // With cycles of 0.5 s the boundaries fall at 0.5, 1, 1.5 and 2 s. The event fires at each,
    // yet AutoCache does not act on them, because a looping tweener has not finished.
    EXPECT_EQ(cycles, 4);
    EXPECT_TRUE(tweener->Playing());
    EXPECT_EQ(Tweener::CachedCount<PositionTweener>(), 0u);
    EXPECT_NEAR(t->localPosition().y, 0.2f, 1e-4f);  // 2.1 s = 4.2 cycles, on the way up
}

TEST_F(TweenerTest, StopFreezesWithoutFinishingAndResetRestoresTheStart) {
    Engine::Transform* t = GameObject::Create("Door")->transform();
    t->SetLocalPosition(Vector3(1.f, 0.f, 0.f));
    auto* tweener = Tweener::GetTweener<PositionTweener>(t);
    int finished = 0;
    tweener->OnFinishEvent.Add([&] { ++finished; });
    tweener->To(Vector3(5.f, 0.f, 0.f), 1.f);
    host.Seconds(0.5, 0.05);
    tweener->Stop();
    const Vector3 stopped = t->localPosition();
    // Halfway from 1 to 5. The frames that follow must leave the position as it is, since Stop
    // takes the tweener out of the updates.
    EXPECT_NEAR(stopped.x, 3.f, 1e-4f);
    host.Seconds(1.0, 0.05);
    EXPECT_EQ(t->localPosition(), stopped);
    EXPECT_EQ(finished, 0);
    EXPECT_FALSE(tweener->Playing());
    // The start value outlives Stop, so the target can still be put back afterwards.
    tweener->Reset();
    EXPECT_EQ(t->localPosition(), Vector3(1.f, 0.f, 0.f));
}

TEST_F(TweenerTest, PauseHoldsAndResumeContinuesOnTheSameTimeBase) {
    Engine::Transform* t = GameObject::Create("Bar")->transform();
    auto* tweener = Tweener::GetTweener<PositionTweener>(t);
    tweener->To(Vector3(1.f, 0.f, 0.f), 1.f);
    host.Seconds(0.25, 0.05);
    tweener->Pause();
    // A paused tweener still counts as playing; Playing alone does not tell whether the target is
    // moving.
    EXPECT_TRUE(tweener->Playing());
    host.Seconds(1.0, 0.05);
    EXPECT_NEAR(t->localPosition().x, 0.25f, 1e-4f);
    tweener->Resume();
    // The second spent paused is not made up: 0.25 s before and 0.5 s after give 0.75.
    host.Seconds(0.5, 0.05);
    EXPECT_NEAR(t->localPosition().x, 0.75f, 1e-4f);

    // A new animation on a paused tweener replaces the pause.
    tweener->Pause();
    tweener->To(Vector3(0.f), 0.2f);
    host.Seconds(0.5, 0.05);
    EXPECT_EQ(t->localPosition(), Vector3(0.f));
    EXPECT_FALSE(tweener->Playing());
    tweener->Resume();  // nothing left to resume
    EXPECT_FALSE(tweener->Playing());
}

TEST_F(TweenerTest, AnAnimationCompletedAtOnceAppliesWithoutFinishing) {
    Engine::Transform* t = GameObject::Create("Jump")->transform();
    auto* tweener = Tweener::GetTweener<PositionTweener>(t);
    tweener->AutoCache = true;
    int finished = 0;
    tweener->OnFinishEvent.Add([&] { ++finished; });
    // With no duration the value is written inside To, and neither the event nor AutoCache
    // follows. A caller that relies on them to get the tweener back has to return it itself.
    // TweenComponent, by contrast, runs an entry's callback in this case.
    tweener->To(Vector3(4.f), 0.f);
    EXPECT_EQ(t->localPosition(), Vector3(4.f));
    host.Frames(3);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(Tweener::CachedCount<PositionTweener>(), 0u);
    EXPECT_FALSE(tweener->Playing());
}

TEST_F(TweenerTest, AGoneTargetIsSkippedAndTheTweenerStillFinishes) {
    GameObject* o = GameObject::Create("Doomed");
    auto* tweener = Tweener::GetTweener<RotationTweener>(o->transform());
    tweener->AutoCache = true;
    tweener->To(Engine::AngleAxis(90.f, Engine::Vectors::up), 0.5f);
    // Two frames get the rotation under way, so the target vanishes in the middle of the animation
    // and not before it.
    host.Frames(2);
    Engine::DestroyImmediate(o);
    host.Seconds(1.0);
    // Time goes on without the target, so the 0.5 s run out and AutoCache takes the tweener back.
    // Ending the run early or leaving it registered would lose it to the pool.
    EXPECT_EQ(Tweener::CachedCount<RotationTweener>(), 1u);
}

TEST_F(TweenerTest, ThePoolIsFirstInFirstOutAndIgnoresASecondReturn) {
    Engine::Transform* t = GameObject::Create("T")->transform();
    auto* a = Tweener::GetTweener<PositionTweener>(t);
    auto* b = Tweener::GetTweener<PositionTweener>(t);
    auto* s = Tweener::GetTweener<ScaleTweener>(t);
    Tweener::CacheTweener(a);
    Tweener::CacheTweener(b);
    // If the second return were queued, the order would be a, b, a and the same tweener would
    // later be handed to two users.
    Tweener::CacheTweener(a);  // already pooled
    Tweener::CacheTweener(nullptr);
    EXPECT_EQ(Tweener::CachedCount<PositionTweener>(), 2u);
    EXPECT_EQ(Tweener::CachedCount<ScaleTweener>(), 0u);
    EXPECT_EQ(Tweener::GetTweener<PositionTweener>(t), a);
    EXPECT_EQ(Tweener::GetTweener<PositionTweener>(t), b);
    EXPECT_NE(Tweener::GetTweener<PositionTweener>(t), a);  // the queue is empty: a new one
    // Two position tweeners and one scale tweener at the start, plus the one made when the queue
    // ran empty.
    EXPECT_EQ(Tweener::MadeCount(), 4u);
    (void)s;
}

TEST_F(TweenerTest, ClearedTweenersForgetLoopSettingsAndCallbacks) {
    Engine::Transform* t = GameObject::Create("T")->transform();
    auto* a = Tweener::GetTweener<PositionTweener>(t);
    a->SetLoop(eLoopType::Yoyo);
    a->SetLoopInterval(0.3f);
    a->SetIntervalKeepAtEnd(true);
    a->AutoCache = true;
    a->OnFinishEvent.Add([] {});
    a->To(Vector3(1.f), 1.f);
    // The tweener goes back in the middle of its animation, so clearing has to end the run as well
    // as reset the settings. The target stays where it is and is not moved back to its start.
    Tweener::CacheTweener(a);
    EXPECT_FALSE(a->Playing());
    EXPECT_EQ(a->Loop(), eLoopType::Once);
    EXPECT_EQ(a->LoopInterval(), 0.f);
    EXPECT_FALSE(a->IntervalKeepAtEnd());
    EXPECT_FALSE(a->AutoCache);
    EXPECT_TRUE(a->OnFinishEvent.Empty());
    const Vector3 before = t->localPosition();
    // If the tweener were still registered, these frames would carry the position on toward 1.
    host.Frames(10);
    EXPECT_EQ(t->localPosition(), before);  // unregistered
}

TEST_F(TweenerTest, AFailingFinishListenerIsLoggedAfterTheBookkeeping) {
    Engine::Transform* t = GameObject::Create("T")->transform();
    auto* tweener = Tweener::GetTweener<PositionTweener>(t);
    tweener->AutoCache = true;
    int later = 0;
    // The throwing listener is added first on purpose: the second one must still run, and the
    // return to the pool must not depend on either.
    tweener->OnFinishEvent.Add([] { throw std::runtime_error("listener broke"); });
    tweener->OnFinishEvent.Add([&] { ++later; });
    tweener->To(Vector3(1.f), 0.1f);
    host.Seconds(0.5);
    EXPECT_TRUE(Engine::Log::CapturedContains("listener broke", Engine::LogLevel::Error));
    EXPECT_EQ(later, 1);
    EXPECT_EQ(Tweener::CachedCount<PositionTweener>(), 1u);
    EXPECT_EQ(t->localPosition(), Vector3(1.f));
}

TEST_F(TweenerTest, UITweenersWriteThroughTheirTargetsAccessors) {
    GameObject* o = GameObject::Create("Panel");
    auto* group = o->AddComponent<FakeCanvasGroup>();
    auto* graphic = o->AddComponent<FakeGraphic>();
    auto* slider = o->AddComponent<FakeSlider>();
    // The tweener templates need nothing from a target but its getter and setter, so the small
    // fakes can take the place of real UI components.
    Tweener::GetTweener<AlphaTweenerOf<FakeCanvasGroup>>(group)->To(0.f, 1.f);
    Tweener::GetTweener<ColorAlphaTweenerOf<FakeGraphic>>(graphic)->To(0.f, 1.f);
    Tweener::GetTweener<SliderValueTweenerOf<FakeSlider>>(slider)->To(10.f, 1.f);
    host.Seconds(0.5, 0.05);
    EXPECT_NEAR(group->a, 0.5f, 1e-4f);
    EXPECT_NEAR(graphic->c.a, 0.5f, 1e-4f);
    // Compared exactly: the alpha tweener writes back a whole colour, and red, green and blue must
    // come through unchanged.
    EXPECT_EQ(Engine::Vector3(graphic->c), Engine::Vector3(0.2f, 0.4f, 0.6f));  // alpha only
    EXPECT_NEAR(slider->v, 5.f, 1e-3f);

    auto* colour = Tweener::GetTweener<ColorTweenerOf<FakeGraphic>>(graphic);
    // The alpha tweener still has 0.5 s to run, so both write to the same graphic and end at about
    // the same time. Alpha ends at 1 and not at 0 because the colour tweener's write is the last
    // one.
    colour->To(Engine::Colors::white, 0.5f);
    host.Seconds(1.0, 0.05);
    EXPECT_EQ(graphic->c, Engine::Colors::white);
}

TEST_F(TweenerTest, BodyTweenersMoveInTheFixedStepInTheParentsSpace) {
    GameObject* parent = GameObject::Create("Platform");
    parent->transform()->SetLocalPosition(Vector3(10.f, 0.f, 0.f));
    parent->transform()->SetLocalRotation(Engine::AngleAxis(90.f, Engine::Vectors::up));
    GameObject* child = GameObject::Create("Lift", parent->transform());
    auto* body = child->AddComponent<FakeBody>();

    auto* move = Tweener::GetTweener<RigidbodyPositionTweenerOf<FakeBody>>(body);
    move->To(Vector3(0.f, 0.f, 2.f), 0.2f);
    ASSERT_EQ(body->moves.size(), 1u);  // the first frame applied at once
    // To has already made one move; further moves need fixed steps, which a time scale of 0 holds
    // back however many frames pass.
    Engine::Time::SetTimeScale(0.f);    // no fixed steps: no movement
    host.Frames(10);
    EXPECT_EQ(body->moves.size(), 1u);
    Engine::Time::SetTimeScale(1.f);
    host.Seconds(0.5, 0.02);
    // Local (0, 0, 2) under a parent turned a quarter about y, at x = 10.
    const Vector3 end = body->moves.back();
    // The quarter turn about y carries the local z axis onto world x, so (0, 0, 2) becomes (2, 0,
    // 0), and the parent's 10 makes it 12.
    EXPECT_NEAR(end.x, 12.f, 1e-4f);
    EXPECT_NEAR(end.z, 0.f, 1e-4f);
    EXPECT_GE(body->moves.size(), 10u);

    // The parent is the one found on the first apply, until the tweener is cleared.
    child->transform()->SetParent(nullptr, false);
    move->To(Vector3(0.f, 0.f, 4.f), 0.f);
    EXPECT_NEAR(body->moves.back().x, 14.f, 1e-4f);
    // Going through the pool makes the tweener forget that parent, so the next use looks it up
    // again and finds none.
    Tweener::CacheTweener(move);
    auto* again = Tweener::GetTweener<RigidbodyPositionTweenerOf<FakeBody>>(body);
    again->To(Vector3(0.f, 0.f, 4.f), 0.f);
    EXPECT_EQ(body->moves.back(), Vector3(0.f, 0.f, 4.f));  // world space without a parent

    auto* turn = Tweener::GetTweener<RigidbodyRotationEulerTweenerOf<FakeBody>>(body);
    // The angles are in degrees and reach the body as a quaternion. With no duration the turn is
    // recorded within To, so no frames are needed before the check.
    turn->To(Vector3(0.f, 90.f, 0.f), 0.f);
    EXPECT_NEAR(Engine::Angle(body->turns.back(), Engine::AngleAxis(90.f, Engine::Vectors::up)),
                0.f, 0.01f);
}

}  // namespace
