/*
 * Checks the component that plays a list of tween entries, from loading its content through to
 * handing its tweeners back. Tests build a popup from JSON or fill m_Tweens in code, let the
 * runtime host run frames, and read the results off the transform. Running tweens are kept by
 * tween type, so playing, stopping and callbacks affect entries that share a type. The disable
 * mode decides whether turning the object off restores the start, freezes the animation or lets it
 * run on. Expected values follow from the play time: a scale from 0.5 to 1 over 1 s stands at 0.75
 * after 0.5 s.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Quorvel.Tween/PositionTweener.h"
#include "Quorvel.Tween/ScaleTweener.h"
#include "Quorvel.Tween/TweenComponent.h"
#include "Quorvel.Tween/Tweener.h"
#include "engine/core/ContentError.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerCollisionMatrix.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "tests/Quorvel.Tween/TweenFixtures.h"

using namespace Quorvel::Common::Tween;
using namespace TweenTests;
using Engine::GameObject;
using Engine::Vector3;
using TC = TweenComponent;

namespace {

// A popup that pops in: scale from 0.5 to 1 and a slide of its position, both auto-played;
// entry 2 is another scale animation; entry 3 animates an alpha the object has no
// component for.
const char* kPopup = R"({
  "name": "Popup",
  "transform": {"scale": 0.5},
  "components": [{"type": "TweenComponent", "m_DisableMode": "%MODE%", "m_Tweens": [
    {"autoPlay": true, "tweenType": "Scale", "duration": 1, "ease": "Linear",
     "vector3Value": [1, 1, 1]},
    {"autoPlay": true, "tweenType": 0, "duration": 2, "vector3Value": [0, 4, 0]},
    {"tweenType": "Scale", "duration": 0.5, "vector3Value": [3, 3, 3]},
    {"tweenType": "Alpha", "floatValue": 0}
  ]}]
})";

// Fills in the disable mode at the placeholder, whose length is the 6 passed to replace. The
// quotes around it belong to the template, so the mode is passed without any.
std::string PopupJson(const char* mode) {
    std::string s = kPopup;
    s.replace(s.find("%MODE%"), 6, mode);
    return s;
}

// The prefab is a member of this class and TweenWorld is a base, so the prefab is released before
// the host, and the host before the last reset of the tween state.
class TweenComponentTest : public ::testing::Test, public TweenWorld {
protected:
    // The component types have to be registered before a prefab is parsed, because the JSON refers
    // to them by name.
    void SetUp() override { RegisterTweenComponents(); }

    // Keeps the prefab in the fixture so that it stays alive while the test works on the instance.
    // A second call replaces it.
    GameObject* Spawn(const char* mode) {
        prefab = Engine::Prefab::Parse(PopupJson(mode), "UI/Popup/test");
        return Engine::Instantiate(*prefab);
    }
    std::shared_ptr<Engine::Prefab> prefab;
};

TEST_F(TweenComponentTest, LoadsFromContentByNameOrNumber) {
    prefab = Engine::Prefab::Parse(PopupJson("Pause"), "UI/Popup/test");
    const auto* tc = prefab->root()->GetComponent<TC>();
    ASSERT_NE(tc, nullptr);
    EXPECT_EQ(tc->m_DisableMode, TC::eDisableMode::Pause);
    ASSERT_EQ(tc->m_Tweens.size(), 4u);
    // Entry 1 gives its type as the number 0 and entry 3 as a name; both end up as the same enum.
    EXPECT_EQ(tc->m_Tweens[1].tweenType, TC::eTweenType::Position);
    EXPECT_EQ(tc->m_Tweens[3].tweenType, TC::eTweenType::Alpha);
    EXPECT_EQ(tc->m_Tweens[1].vector3Value, Vector3(0.f, 4.f, 0.f));
    EXPECT_EQ(tc->m_Tweens[2].curve.length(), 2u);  // the default curve

    struct Bad {
        const char* tweens;
        const char* message;
    };
    // One fault per row: a number past the range, an unknown name, a negative number and an
    // unknown field. The messages are fragments looked up with find, and they begin with the path
    // of the faulty field, index included.
    for (const Bad& b :
         {Bad{R"([{"tweenType": 12}])", "m_Tweens[0].tweenType': value 12"},
          Bad{R"([{"ease": "Bouncy"}])", "m_Tweens[0].ease': unknown value 'Bouncy'"},
          Bad{R"([{"loop": -1}])", "m_Tweens[0].loop': value -1"},
          Bad{R"([{"speed": 2}])", "m_Tweens[0].speed': unknown field"}}) {
        const std::string json = std::string(R"({"name": "P", "components": [)") +
                                 R"({"type": "TweenComponent", "m_Tweens": )" + b.tweens + "}]}";
        try {
            Engine::Prefab::Parse(json, "UI/Popup/bad");
            // ADD_FAILURE lets the loop go on to the remaining rows, where FAIL would leave the
            // test.
            ADD_FAILURE() << "loaded " << b.tweens;
        } catch (const Engine::ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(b.message), std::string::npos) << e.what();
        }
    }
}

TEST_F(TweenComponentTest, StopModeRestoresOnDisableAndReplaysOnEnable) {
    GameObject* popup = Spawn("Stop");
    Engine::Transform* t = popup->transform();
    host.Seconds(0.5, 0.05);
    // After 0.5 s the scale is halfway from 0.5 to 1, and the slide, with 2 s to cover 4 units, is
    // a quarter of the way.
    EXPECT_NEAR(t->localScale().x, 0.75f, 1e-4f);
    EXPECT_NEAR(t->localPosition().y, 1.f, 1e-4f);

    popup->SetActive(false);
    EXPECT_EQ(t->localScale(), Vector3(0.5f));
    EXPECT_EQ(t->localPosition(), Vector3(0.f));
    // Frames that pass while the popup is off must not move it away from the restored start.
    host.Seconds(0.5, 0.05);
    EXPECT_EQ(t->localScale(), Vector3(0.5f));

    popup->SetActive(true);  // plays the auto-play entries again, from the start values
    host.Seconds(1.0, 0.05);
    EXPECT_EQ(t->localScale(), Vector3(1.f));
    // The slide is halfway through its 2 s, at 2. Had it started again from the 1 it had reached
    // before the disable, it would stand at 2.5.
    EXPECT_NEAR(t->localPosition().y, 2.f, 1e-4f);
}

TEST_F(TweenComponentTest, PauseModeContinuesWhereItWas) {
    GameObject* popup = Spawn("Pause");
    Engine::Transform* t = popup->transform();
    host.Seconds(0.5, 0.05);
    popup->SetActive(false);
    host.Seconds(3.0, 0.05);
    EXPECT_NEAR(t->localScale().x, 0.75f, 1e-4f);
    popup->SetActive(true);  // resumed, not replayed
    // The 3 s spent disabled do not count: 0.5 s and 0.25 s of play make 0.75 s, so the scale is
    // 0.5 + 0.5 × 0.75 and the slide 4 × 0.375.
    host.Seconds(0.25, 0.05);
    EXPECT_NEAR(t->localScale().x, 0.875f, 1e-4f);
    EXPECT_NEAR(t->localPosition().y, 1.5f, 1e-4f);
}

TEST_F(TweenComponentTest, NoneModeKeepsRunningWhileDisabledAndPlaysOnlyOnce) {
    GameObject* popup = Spawn("None");
    Engine::Transform* t = popup->transform();
    host.Seconds(0.5, 0.05);
    popup->SetActive(false);
    host.Seconds(0.25, 0.05);
    EXPECT_NEAR(t->localScale().x, 0.875f, 1e-4f);
    popup->SetActive(true);  // the second enable plays nothing new
    // The scale has had 1.25 s by now and is done. A replay from 0.875 on the second enable would
    // be at about 0.94 here, so the exact comparison would catch it.
    host.Seconds(0.5, 0.05);
    EXPECT_EQ(t->localScale(), Vector3(1.f));
}

TEST_F(TweenComponentTest, FinishCallbacksFollowTheTweenOfTheirType) {
    GameObject* popup = Spawn("Stop");
    auto* tc = popup->GetComponent<TC>();
    std::vector<std::string> calls;
    // Entries 0 and 2 share the scale slot. A replaced tween is dropped together with its
    // callback, and the 1.5 s run below is long enough for entry 0 to have finished had it
    // survived.
    tc->PlayTween(0, [&] { calls.push_back("scale 0"); });
    tc->PlayTween(2, [&] { calls.push_back("scale 2"); });  // same type: stops entry 0
    tc->PlayTween(3, [&] { calls.push_back("alpha"); });    // no alpha component: at once
    // An index outside the list ignores the callback too, unlike an entry without a target, which
    // counts as finished.
    tc->PlayTween(9, [&] { calls.push_back("outside"); });  // nothing at all
    EXPECT_EQ(calls, (std::vector<std::string>{"alpha"}));
    host.Seconds(1.5, 0.05);
    EXPECT_EQ(calls, (std::vector<std::string>{"alpha", "scale 2"}));
    EXPECT_EQ(popup->transform()->localScale(), Vector3(3.f));
    // An entry that completes at once calls its callback at once.
    tc->m_Tweens[2].duration = 0.f;
    tc->m_Tweens[2].vector3Value = Vector3(0.25f);
    tc->PlayTween(2, [&] { calls.push_back("at once"); });
    EXPECT_EQ(calls.back(), "at once");
    EXPECT_EQ(popup->transform()->localScale(), Vector3(0.25f));
}

TEST_F(TweenComponentTest, StopTweenStopsByTypeAndCanReset) {
    GameObject* o = GameObject::Create("Plain");
    auto* tc = o->AddComponent<TC>();
    tc->m_Tweens.resize(2);
    tc->m_Tweens[0].tweenType = TC::eTweenType::Position;
    tc->m_Tweens[0].vector3Value = Vector3(2.f, 0.f, 0.f);
    tc->m_Tweens[1].tweenType = TC::eTweenType::Scale;
    EXPECT_FALSE(tc->StopTween(0, false));  // nothing played yet
    tc->PlayTween(0);
    // Entry 1 exists but has not been played, and the running position tween belongs to another
    // type, so there is nothing to stop.
    EXPECT_FALSE(tc->StopTween(1, false));  // nothing in the scale slot
    EXPECT_FALSE(tc->StopTween(5, false));
    host.Seconds(0.5, 0.05);
    EXPECT_TRUE(tc->StopTween(0, false));
    EXPECT_NEAR(o->transform()->localPosition().x, 1.f, 1e-4f);
    host.Seconds(0.5, 0.05);
    EXPECT_NEAR(o->transform()->localPosition().x, 1.f, 1e-4f);
    // A stopped tween stays in its slot, so a second stop still finds it and can put the start
    // value back.
    EXPECT_TRUE(tc->StopTween(0, true));
    EXPECT_EQ(o->transform()->localPosition(), Vector3(0.f));
}

TEST_F(TweenComponentTest, CurvesAndLoopsComeFromTheEntry) {
    GameObject* o = GameObject::Create("Pulse");
    auto* tc = o->AddComponent<TC>();
    TC::TweenData d;
    d.tweenType = TC::eTweenType::Position;
    d.vector3Value = Vector3(0.f, 10.f, 0.f);
    d.easeDefinition = TC::eEaseDefinition::CurveWithDuration;
    d.curve = Engine::AnimationCurve::Linear(0.f, 0.f, 4.f, 1.f);  // 4 s of its own
    d.duration = 1.f;                                              // ignored
    tc->m_Tweens.push_back(d);
    d.tweenType = TC::eTweenType::Scale;
    d.vector3Value = Vector3(2.f);
    // Curve takes the shape from the curve and the length from duration, whereas CurveWithDuration
    // takes both from the curve.
    d.easeDefinition = TC::eEaseDefinition::Curve;  // the same curve over 1 s, looping
    d.loop = eLoopType::Loop;
    tc->m_Tweens.push_back(d);
    int cycles = 0;
    tc->PlayTween(0);
    tc->PlayTween(1, [&] { ++cycles; });
    host.Seconds(2.5, 0.05);
    // The position is 2.5 s into 4 s, 0.625 of 10 units. The scale has finished two cycles of 1 s
    // and is halfway through the third, between 1 and 2. Its callback runs at the end of each
    // cycle.
    EXPECT_NEAR(o->transform()->localPosition().y, 6.25f, 1e-3f);
    EXPECT_NEAR(o->transform()->localScale().x, 1.5f, 1e-3f);
    EXPECT_EQ(cycles, 2);
}

TEST_F(TweenComponentTest, BodyEntriesMoveAKinematicBodyThroughThePhysicsStep) {
    host.runtime().AddSubsystem(
        std::make_unique<Engine::PhysicsWorld>(Engine::LayerCollisionMatrix{}));
    GameObject* platform = GameObject::Create("Platform");
    platform->transform()->SetLocalPosition(Vector3(10.f, 0.f, 0.f));
    GameObject* lift = GameObject::Create("Lift", platform->transform());
    lift->AddComponent<Engine::BoxCollider>();
    auto* body = lift->AddComponent<Engine::Rigidbody>();
    body->SetIsKinematic(true);
    auto* tc = lift->AddComponent<TC>();
    TC::TweenData d;
    d.tweenType = TC::eTweenType::RigidbodyPosition;
    d.vector3Value = Vector3(0.f, 3.f, 0.f);  // in the platform's space
    d.duration = 0.5f;
    tc->m_Tweens.push_back(d);
    d.tweenType = TC::eTweenType::RigidbodyRotationEuler;
    d.vector3Value = Vector3(0.f, 90.f, 0.f);
    tc->m_Tweens.push_back(d);
    bool moved = false;
    tc->PlayTween(0, [&] { moved = true; });
    tc->PlayTween(1);
    host.Seconds(0.25, 0.02);
    // The lift climbs 6 units a second, so the tolerance of 0.07 allows for roughly 0.01 s between
    // frame time and the fixed steps that move the body.
    EXPECT_NEAR(lift->transform()->position().y, 1.5f, 0.07f);
    host.Seconds(0.5, 0.02);
    EXPECT_TRUE(moved);
    const Vector3 p = lift->transform()->position();
    // The entry's x of 0 is relative to the platform, which stands at 10, so the world position
    // keeps the 10.
    EXPECT_NEAR(p.x, 10.f, 1e-3f);
    EXPECT_NEAR(p.y, 3.f, 1e-3f);
    EXPECT_NEAR(
        Engine::Angle(lift->transform()->rotation(), Engine::AngleAxis(90.f, Engine::Vectors::up)),
        0.f, 0.1f);

    // Without a rigid body nothing plays and the callback runs at once.
    auto* plain = GameObject::Create("Plain")->AddComponent<TC>();
    // The entry still holds the body rotation type from above, and this object has a
    // TweenComponent but no body for it to turn.
    plain->m_Tweens.push_back(d);
    bool called = false;
    plain->PlayTween(0, [&] { called = true; });
    EXPECT_TRUE(called);
}

TEST_F(TweenComponentTest, DestroyingTheComponentReturnsItsTweeners) {
    GameObject* popup = Spawn("Stop");
    host.Frames(2);
    // One tweener for the scale entry and one for the slide; the entries without autoPlay have not
    // asked for any.
    EXPECT_EQ(Tweener::MadeCount(), 2u);
    Engine::Destroy(popup);
    // The frame lets Destroy take effect before the pools are read.
    host.Frames(1);
    EXPECT_EQ(Tweener::CachedCount<ScaleTweener>(), 1u);
    EXPECT_EQ(Tweener::CachedCount<PositionTweener>(), 1u);

    // The next popup takes the same two tweeners.
    Spawn("Stop");
    host.Frames(1);
    EXPECT_EQ(Tweener::MadeCount(), 2u);
    EXPECT_EQ(Tweener::CachedCount<ScaleTweener>(), 0u);
}

}  // namespace
