/*
 * Steps a small physics world and checks which contacts it reports, how often, to whom and with
 * what numbers. The tests build a host, make boxes and spheres through the fixture's helpers,
 * attach a ContactLog to the objects they watch, step the host and then read the logs or the
 * transforms. A log has to be attached before the step in which a contact begins, because it
 * records entries as they are delivered. Distances and step counts are chosen for a step of 0.02
 * s.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace Engine;
using namespace PhysicsTests;

namespace {

// Which side carries the trigger and which side moves across it and back.
struct TriggerCase {
    const char* name;
    BodyOptions trigger;       // the trigger box at the origin
    BodyOptions other;         // the small box that crosses it
    bool triggerMoves;         // else the other one moves
    bool byTransform = false;  // a body moved through its transform, as game code does
};

class TriggerEntryTest : public ::testing::TestWithParam<TriggerCase> {};

// The mover starts 3 units from the origin and covers 60 × 0.1 = 6 units per leg, so a leg begins
// and ends clear of the other box. The two overlap only while their centres are less than 0.5 +
// 0.2 = 0.7 apart, so one leg must add exactly one entry to both logs, however many steps are
// spent inside.
TEST_P(TriggerEntryTest, FiresOncePerEntryOnBothSides) {
    const TriggerCase& c = GetParam();
    PhysicsHost host;
    GameObject* trigger = MakeBox("Trigger", {0, 0, 0}, Vector3(1.f), c.trigger);
    GameObject* other = MakeBox("Other", {-3, 0, 0}, Vector3(0.4f), c.other);
    // Here the trigger is the mover: it starts at +3 and, with dir at -1, heads for -3 first,
    // while the other box waits at the origin.
    if (c.triggerMoves) {
        trigger->transform()->SetPosition({3, 0, 0});
        other->transform()->SetPosition({0, 0, 0});
    }
    auto* triggerLog = trigger->AddComponent<ContactLog>();
    auto* otherLog = other->AddComponent<ContactLog>();
    GameObject* mover = c.triggerMoves ? trigger : other;
    const float dir = c.triggerMoves ? -1.f : 1.f;
    // Across, back, across again: three entries, 0.1 units per step.
    for (int leg = 0; leg < 3; ++leg) {
        const float sign = leg % 2 == 0 ? dir : -dir;
        for (int i = 0; i < 60; ++i) {
            Rigidbody* rb = mover->GetComponent<Rigidbody>();
            const Vector3 next = mover->transform()->position() + Vector3(0.1f * sign, 0, 0);
            // A kinematic body is driven by MovePosition and a dynamic one by its velocity; a side
            // without a body, or one flagged byTransform, is moved through its transform.
            if (rb && rb->isKinematic() && !c.byTransform) {
                rb->MovePosition(next);
            } else if (rb && !c.byTransform) {
                // 5 units/s over a 0.02 s step is the same 0.1 units. It is set again in every
                // step so that the speed does not decay along the leg.
                rb->SetVelocity({5.f * sign, 0, 0});
            } else {
                mover->transform()->SetPosition(next);
            }
            host.Steps(1);
        }
    }
    EXPECT_EQ(triggerLog->triggers, (std::vector<std::string>(3, "Other")));
    EXPECT_EQ(otherLog->triggers, (std::vector<std::string>(3, "Trigger")));
    EXPECT_TRUE(triggerLog->collisions.empty());
}

BodyOptions Static(bool trigger = false) {
    BodyOptions o;
    o.trigger = trigger;
    return o;
}
BodyOptions Kinematic(bool trigger = false) {
    // Building on Static keeps the three kinds different only in their body fields.
    BodyOptions o = Static(trigger);
    o.body = true;
    o.kinematic = true;
    return o;
}
BodyOptions Dynamic(bool trigger = false) {
    BodyOptions o = Static(trigger);
    o.body = true;
    // Without gravity the body keeps its height and moves only as the test drives it.
    o.gravity = false;
    return o;
}

// gtest wants parameter names that are unique and made of letters and digits, so the case names
// have no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Kinds, TriggerEntryTest,
    ::testing::Values(
        TriggerCase{"StaticTriggerKinematicMover", Static(true), Kinematic(), false},
        TriggerCase{"StaticTriggerDynamicMover", Static(true), Dynamic(), false},
        TriggerCase{"KinematicTriggerOverStatic", Kinematic(true), Static(), true},
        TriggerCase{"DynamicTriggerOverStatic", Dynamic(true), Static(), true},
        TriggerCase{"KinematicTriggerOverStaticTrigger", Kinematic(true), Static(true), true},
        TriggerCase{"KinematicTriggerMovedByTransform", Kinematic(true), Static(), true, true},
        TriggerCase{"MovedStaticTriggerOverKinematic", Static(true), Kinematic(), true}),
    [](const auto& info) { return std::string(info.param.name); });

// The 1-unit boxes sit only 0.2 apart and overlap from the first step, so silence comes from the
// kind of pair and not from distance. Two of the pairs have no body at all; in the other two
// nothing is dynamic and nothing is a trigger.
TEST(ContactEventTest, PairsWithoutABodyOrWithTwoKinematicSolidsNeverMeet) {
    struct Case {
        BodyOptions a, b;
    };
    for (const Case& c : {Case{Static(true), Static()}, Case{Static(true), Static(true)},
                          Case{Kinematic(), Static()}, Case{Kinematic(), Kinematic()}}) {
        PhysicsHost host;
        auto* la = MakeBox("A", {0, 0, 0}, Vector3(1.f), c.a)->AddComponent<ContactLog>();
        auto* lb = MakeBox("B", {0.2f, 0, 0}, Vector3(1.f), c.b)->AddComponent<ContactLog>();
        host.Steps(3);
        EXPECT_TRUE(la->triggers.empty() && la->collisions.empty());
        EXPECT_TRUE(lb->triggers.empty() && lb->collisions.empty());
    }
}

TEST(ContactEventTest, ASphereInsideARotatedBoxsBoundsButOutsideTheBoxMeetsNothing) {
    PhysicsHost host;
    GameObject* box = MakeBox("Rotated", {0, 0, 0}, Vector3(2.f), Static(true));
    box->transform()->SetEulerAngles({0, 45, 0});
    auto* log = box->AddComponent<ContactLog>();
    // (1.2, 0, 1.2) lies in the box's world bounds (±1.414) but 0.6 units outside the box.
    GameObject* outside = MakeSphere("Outside", {1.2f, 0, 1.2f}, 0.1f, Kinematic());
    // If the bounds missed the sphere too, the test would pass without ever comparing the real
    // shapes.
    ASSERT_TRUE(
        box->GetComponent<BoxCollider>()->bounds().Contains(outside->transform()->position()));
    host.Steps(3);
    EXPECT_TRUE(log->triggers.empty());
    Collider* found[4];
    // The mask comes to all bits set, as ~(1u << 0) clears bit 0 and | 1u puts it back. With four
    // slots in the array, a wrongly found box would show up as a count of 2.
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({1.2f, 0, 1.2f}, 0.1f, found, ~(1u << 0) | 1u), 1);
    EXPECT_EQ(found[0], outside->GetComponent<Collider>());

    // This centre is 0.5 × √2 ≈ 0.71 along the same diagonal, within the face at 1, so the rotated
    // box does report a real overlap.
    MakeSphere("Inside", {0.5f, 0, 0.5f}, 0.1f, Kinematic());
    host.Steps(1);
    EXPECT_EQ(log->triggers, (std::vector<std::string>{"Inside"}));
}

TEST(ContactEventTest, LayerPairsSwitchedOffInTheMatrixNeverMeet) {
    struct Case {
        int ballLayer, floorLayer;
        bool floorTrigger;
        bool meets;
    };
    // Pairs that are not set here still meet, which the 11/11, 12/12 and 12/14 cases rely on.
    LayerCollisionMatrix matrix;
    matrix.Set(11, 12, false);  // like Bullet vs something it must pass
    matrix.Set(11, 14, false);
    for (const Case& c :
         {Case{11, 12, false, false}, Case{11, 14, true, false}, Case{11, 11, false, true},
          Case{12, 12, false, true}, Case{12, 14, true, true}}) {
        SCOPED_TRACE(testing::Message() << c.ballLayer << " vs " << c.floorLayer);
        PhysicsHost host(matrix);
        BodyOptions floor = Static(c.floorTrigger);
        floor.layer = c.floorLayer;
        auto* floorLog =
            MakeBox("Floor", {0, -0.5f, 0}, {10, 1, 10}, floor)->AddComponent<ContactLog>();
        BodyOptions ball;
        ball.body = true;
        ball.layer = c.ballLayer;
        GameObject* b = MakeSphere("Ball", {0, 1, 0}, 0.25f, ball);
        // 100 steps are 2 s, enough for the ball to drop from y = 1 to the floor's top at y = 0
        // and settle there.
        host.Steps(100);
        const size_t events = floorLog->triggers.size() + floorLog->collisions.size();
        EXPECT_EQ(events, c.meets ? 1u : 0u);
        // A trigger does not hold the ball up, so the height tells something only for a solid
        // floor: above 0 if it stopped the ball, below if the ball fell through.
        if (!c.floorTrigger) {
            EXPECT_EQ(b->transform()->position().y > 0.f, c.meets);
        }
        EXPECT_EQ(Physics::GetIgnoreLayerCollision(c.ballLayer, c.floorLayer), !c.meets);
    }
}

TEST(ContactEventTest, IgnoreLayerCollisionAtRunTimeSeparatesTouchingLayers) {
    PhysicsHost host;
    MakeBox("Floor", {0, -0.5f, 0}, {10, 1, 10}, Static());
    BodyOptions ball;
    ball.body = true;
    ball.layer = 11;
    // The centre's height equals the radius, so the ball starts just touching the floor's top.
    GameObject* b = MakeSphere("Ball", {0, 0.25f, 0}, 0.25f, ball);
    host.Steps(20);
    EXPECT_NEAR(b->transform()->position().y, 0.25f, 0.02f);
    // The ball already rests on the floor, so switching the pair off has to end an existing
    // contact and not merely refuse new ones.
    Physics::IgnoreLayerCollision(11, 0);
    host.Steps(20);
    EXPECT_LT(b->transform()->position().y, 0.f);
}

// The impulse reported to the struck body equals its change of momentum in that step.
struct ImpulseCase {
    float speed;
    float bulletMass;
    float blockMass;
    // Asks for continuous detection. At 80 units/s the bullet covers 1.6 units a step, while it
    // overlaps the block over only 1 + 2 × 0.2 = 1.4 units, so discrete steps could jump clean
    // over it.
    bool fast;
};

class ImpulseTest : public ::testing::TestWithParam<ImpulseCase> {};

TEST_P(ImpulseTest, EqualsTheStruckBodysMomentumChange) {
    const ImpulseCase& c = GetParam();
    PhysicsHost host;
    // Dynamic() switches gravity off, so the hit is what gives the block its momentum.
    BodyOptions block = Dynamic();
    block.mass = c.blockMass;
    GameObject* target = MakeBox("Block", {0, 0, 5}, Vector3(1.f), block);
    auto* log = target->AddComponent<ContactLog>();
    BodyOptions shot = Dynamic();
    shot.mass = c.bulletMass;
    shot.fast = c.fast;
    GameObject* bullet = MakeSphere("Bullet", {0, 0, 0}, 0.2f, shot);
    auto* bulletLog = bullet->AddComponent<ContactLog>();
    bullet->GetComponent<Rigidbody>()->SetVelocity({0, 0, c.speed});
    // The slowest bullet has 5 - 0.5 - 0.2 = 4.3 units to cover at 5 units/s, about 43 steps, so
    // 60 are enough for every case.
    host.Steps(60);
    ASSERT_EQ(log->collisions.size(), 1u);
    const ContactLog::Hit& hit = log->collisions[0];
    // The log reads this velocity inside the callback, so the check holds only if callbacks run
    // after the solver has applied the impulse.
    const Vector3 momentumChange = hit.velocityAtHit * c.blockMass;  // the block was at rest
    ASSERT_GT(glm::length(momentumChange), 0.f);
    // The error is divided by the momentum, so 1% means the same for the slow and the fast cases.
    EXPECT_NEAR(glm::length(hit.impulse - momentumChange) / glm::length(momentumChange), 0.f,
                0.01f);
    EXPECT_GT(hit.impulse.z, 0.f);
    // Seen from the bullet: the opposite impulse, the block's velocity relative to it.
    ASSERT_EQ(bulletLog->collisions.size(), 1u);
    EXPECT_NEAR(glm::length(bulletLog->collisions[0].impulse + hit.impulse), 0.f, 1e-3f);
    EXPECT_NEAR(bulletLog->collisions[0].relativeVelocity.z, -c.speed, 0.05f * c.speed);
    // This is the approach velocity from before the bounce, the other body's minus one's own:
    // +speed for the block, -speed for the bullet.
    EXPECT_NEAR(hit.relativeVelocity.z, c.speed, 0.05f * c.speed);
    EXPECT_GE(hit.contacts, 1);
}

INSTANTIATE_TEST_SUITE_P(Hits, ImpulseTest,
                         ::testing::Values(ImpulseCase{5.f, 1.f, 1.f, false},
                                           ImpulseCase{12.f, 2.f, 5.f, false},
                                           ImpulseCase{60.f, 0.5f, 3.f, true},
                                           ImpulseCase{80.f, 1.f, 1.f, true}));

TEST(ContactEventTest, AKinematicBodyMovedEveryStepPushesABox) {
    PhysicsHost host;
    MakeBox("Floor", {0, -0.5f, 0}, {40, 1, 40}, Static());
    BodyOptions pusherOptions = Kinematic();
    GameObject* pusher = MakeBox("Pusher", {-2, 0.5f, 0}, Vector3(1.f), pusherOptions);
    BodyOptions boxOptions;
    boxOptions.body = true;
    GameObject* box = MakeBox("Box", {0, 0.5f, 0}, Vector3(1.f), boxOptions);
    auto* log = box->AddComponent<ContactLog>();
    host.Steps(150);  // the box settles and falls asleep
    ASSERT_TRUE(box->GetComponent<Rigidbody>()->IsSleeping());
    Rigidbody* rb = pusher->GetComponent<Rigidbody>();
    for (int i = 0; i < 100; ++i) {
        // 100 × 0.04 = 4 units takes the pusher from -2 to 2. Its front starts 1 unit short of the
        // box, so it arrives after about 25 steps and has to wake the sleeping box.
        rb->MovePosition(pusher->transform()->position() + Vector3(0.04f, 0, 0));  // 2 units/s
        host.Steps(1);
    }
    EXPECT_NEAR(pusher->transform()->position().x, 2.f, 1e-4f);
    // With both boxes 1 wide, the box's centre belongs near 2 + 0.5 + 0.5 = 3; 2.8 leaves room for
    // some overlap.
    EXPECT_GT(box->transform()->position().x, 2.8f);  // kept ahead of the pusher
    EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.05f);
    ASSERT_FALSE(log->collisions.empty());
    EXPECT_EQ(log->collisions.back().other, "Pusher");
}

TEST(ContactEventTest, AnObjectDestroyedOrDeactivatedByACallbackGetsNoLaterCallback) {
    PhysicsHost host;
    GameObject* trigger = MakeBox("Trigger", {0, 0, 0}, Vector3(4.f), Static(true));
    auto* triggerLog = trigger->AddComponent<ContactLog>();
    std::vector<ContactLog*> logs;
    std::vector<GameObject*> balls;
    for (const char* name : {"A", "B", "C"}) {
        GameObject* b = MakeSphere(name, {float(balls.size()), 0, 0}, 0.2f, Kinematic());
        logs.push_back(b->AddComponent<ContactLog>());
        balls.push_back(b);
    }
    // The trigger reaches x = 2 and the balls sit at 0, 1 and 2, so all three entries fall in the
    // same step. Handling A's entry removes B and C while theirs are still due.
    triggerLog->onTrigger = [&](Collider& other) {
        if (other.name() == "A") {
            Destroy(balls[1]);           // deferred to the frame's end, but already gone
            balls[2]->SetActive(false);  // unregistered at once
        }
    };
    host.Steps(1);
    EXPECT_EQ(triggerLog->triggers, (std::vector<std::string>{"A"}));
    // A was left alone, so its own side is still delivered. B's log is not read, because its
    // object has been destroyed.
    EXPECT_EQ(logs[0]->triggers, (std::vector<std::string>{"Trigger"}));
    EXPECT_TRUE(logs[2]->triggers.empty());
    balls[2]->SetActive(true);  // back again: a new entry
    host.Steps(1);
    EXPECT_EQ(triggerLog->triggers, (std::vector<std::string>{"A", "C"}));
}

TEST(ContactEventTest, CollisionsReachTheBodysObjectAndNameTheChildCollider) {
    PhysicsHost host;
    MakeBox("Floor", {0, -0.5f, 0}, {10, 1, 10}, Static());
    GameObject* root = GameObject::Create("Cart");
    root->transform()->SetPosition({0, 2, 0});
    root->AddComponent<Rigidbody>();
    auto* rootLog = root->AddComponent<ContactLog>();
    for (float x : {-1.f, 1.f}) {
        // The wheels have colliders but no Rigidbody, so their contacts belong to the root's body.
        // Their undersides lie 0.5 + 0.25 = 0.75 below the root.
        GameObject* wheel = GameObject::Create(x < 0 ? "Left" : "Right", root->transform());
        wheel->transform()->SetLocalPosition({x, -0.5f, 0});
        wheel->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
    }
    host.Steps(100);
    // Both wheels rest on the floor: the body's origin settles 0.75 above it.
    EXPECT_NEAR(root->transform()->position().y, 0.75f, 0.02f);
    // There is one event per pair of colliders, not per pair of bodies, so two wheels on one floor
    // give two.
    ASSERT_EQ(rootLog->collisions.size(), 2u);
    EXPECT_EQ(rootLog->collisions[0].other, "Floor");
    EXPECT_NE(rootLog->collisions[0].thisCollider, rootLog->collisions[1].thisCollider);
}

TEST(ContactEventTest, SleepingBodiesWakeWhenMovedTouchedOrLeftWithoutSupport) {
    PhysicsHost host;
    GameObject* floor = MakeBox("Floor", {0, -0.5f, 0}, {10, 1, 10}, Static());
    BodyOptions boxOptions;
    boxOptions.body = true;
    GameObject* box = MakeBox("Box", {0, 0.5f, 0}, Vector3(1.f), boxOptions);
    auto* log = box->AddComponent<ContactLog>();
    Rigidbody* rb = box->GetComponent<Rigidbody>();
    // The box starts at its resting height, so it makes a single contact and then has 3 s to fall
    // asleep.
    host.Steps(150);
    ASSERT_TRUE(rb->IsSleeping());
    ASSERT_EQ(log->collisions.size(), 1u);

    // A teleport into the air wakes it; it lands again, which is a new contact.
    box->transform()->SetPosition({0, 2, 0});
    host.Steps(1);
    EXPECT_FALSE(rb->IsSleeping());
    host.Steps(150);
    EXPECT_EQ(log->collisions.size(), 2u);
    EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.02f);
    ASSERT_TRUE(rb->IsSleeping());

    // A force wakes it.
    rb->AddForce({0, 0, 200.f});
    host.Steps(1);
    EXPECT_FALSE(rb->IsSleeping());
    EXPECT_GT(rb->velocity().z, 0.f);
    host.Steps(150);
    ASSERT_TRUE(rb->IsSleeping());

    // Its floor switched off: it falls.
    floor->GetComponent<BoxCollider>()->SetEnabled(false);
    // Ten steps are 0.2 s, in which gravity of 9.81 gives a speed of about 2 units/s, well past
    // the limit of 1 checked below.
    host.Steps(10);
    EXPECT_LT(box->transform()->position().y, 0.3f);
    EXPECT_LT(rb->velocity().y, -1.f);
}

TEST(ContactEventTest, GameCodeMovesParentsAndScalesReachTheWorld) {
    PhysicsHost host;
    GameObject* region = GameObject::Create("Region");
    GameObject* sheet = MakeBox("Sheet", {0, 0, 0}, {4, 0.1f, 4}, Static(true));
    sheet->transform()->SetParent(region->transform());
    sheet->transform()->SetLocalPosition({0, -1, 0});
    auto* log = sheet->AddComponent<ContactLog>();
    BodyOptions resting = Dynamic();
    MakeBox("Far", {0, -1, 10}, Vector3(0.5f), resting);
    host.Steps(2);
    EXPECT_TRUE(log->triggers.empty());
    region->transform()->SetPosition({0, 0, 10});  // the parent carries the trigger over it
    host.Steps(1);
    EXPECT_EQ(log->triggers, (std::vector<std::string>{"Far"}));

    // Scale: a 1-unit box scaled by 3 now overlaps a probe 1.2 units from its centre.
    GameObject* big = MakeBox("Big", {20, 0, 0}, Vector3(1.f), Static());
    EXPECT_EQ(Physics::OverlapSphere({21.2f, 0, 0}, 0.1f).size(), 0u);
    // The near face moves from 20.5 to 21.5, past the probe that spans 21.1 to 21.3. No step runs
    // in between, so the query itself has to take in the changed transform.
    big->transform()->SetLocalScale(Vector3(3.f));
    const auto hits = Physics::OverlapSphere({21.2f, 0, 0}, 0.1f);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0]->name(), "Big");
    EXPECT_NEAR(big->GetComponent<BoxCollider>()->bounds().extents.x, 1.5f, 1e-5f);
}

// A fast body keeps a predicted contact with what it is about to hit until the next step.
// Taking it out of the world must take that contact with it: moving the block it aimed at
// wakes whatever touches the block and would read the freed body.
TEST(ContactEventTest, ABodyTakenOutBetweenStepsLeavesNoPredictedContactBehind) {
    PhysicsHost host;
    BodyOptions block = Dynamic();
    block.gravity = false;
    // The block is so heavy that the shot hardly moves it, so a final z near 20 comes from the
    // teleport.
    block.mass = 1000.f;
    GameObject* wall = MakeBox("Block", {0, 0, 10}, Vector3(1.f), block);
    BodyOptions shot = Dynamic();
    shot.gravity = false;
    shot.fast = true;
    // The sphere's front is at 8.8 and the block's face at 9.5. That gap of 0.7 is less than the
    // 1.2 units the shot covers in a step, so the two are already paired after the first step.
    GameObject* bullet = MakeSphere("Shot", {0, 0, 8.6f}, 0.2f, shot);
    bullet->GetComponent<Rigidbody>()->SetVelocity({0, 0, 60.f});
    host.Steps(1);
    bullet->SetActive(false);  // out of the world at once; its body is freed before the step
    wall->transform()->SetPosition({0, 0, 20});
    host.Steps(2);
    EXPECT_NEAR(wall->transform()->position().z, 20.f, 0.5f);
}

}  // namespace
