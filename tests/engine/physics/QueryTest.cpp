/*
 * Probes a small fixed scene with sphere overlaps and raycasts and compares the answers with
 * distances worked out by hand. The fixture builds the scene anew for each test, and the radii and
 * ray lengths sit just above or just below the distance that matters. No test steps the world, so
 * the queries must see colliders that were created, moved or switched off since any step. Result
 * lists are compared as ordered names, which makes the order of the answers part of what is
 * checked.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace Engine;
using namespace PhysicsTests;

namespace {

// Keeps the order and any duplicates of the query's answer, so a collider reported twice or out of
// turn fails the comparison.
std::vector<std::string> Names(const std::vector<Collider*>& cs) {
    std::vector<std::string> n;
    for (Collider* c : cs) {
        n.push_back(c->name());
    }
    return n;
}

// A box, a sphere and a capsule lying along x, with known distances from the probe points.
class OverlapTest : public ::testing::Test {
protected:
    // The creation order matters: the overlap tests expect Box before Ball and Box before Pickup.
    void SetUp() override {
        MakeBox("Box", {0, 0, 0}, {2, 2, 2});             // faces at x = ±1
        MakeSphere("Ball", {5, 0, 0}, 1.f);               // surface from x = 4 to 6
        GameObject* cap = GameObject::Create("Capsule");  // along z, from z = -2 to 2 at x = 10
        cap->transform()->SetPosition({10, 0, 0});
        auto* c = cap->AddComponent<CapsuleCollider>();
        c->SetRadius(0.5f);
        c->SetHeight(4.f);
        c->SetDirection(2);
        BodyOptions trig;
        trig.trigger = true;
        trig.layer = 14;
        MakeBox("Pickup", {0, 5, 0}, Vector3(1.f), trig);
    }
    PhysicsHost host;
};

TEST_F(OverlapTest, ReturnsExactlyTheShapesInside) {
    struct Case {
        Vector3 centre;
        float radius;
        std::vector<std::string> expected;
    };
    // Radii just above and just below a distance are paired, so an error of a few hundredths
    // shows. For the capsule, the cap is a 0.5 sphere around z = 1.5, and the probe is sqrt(1² +
    // 0.7²) - 0.5 = 0.72 from it. The edge pair rules out a test of bounds alone: the probe is 0.8
    // away on each axis, yet radius 1.1 must miss.
    for (const Case& c : {
             Case{{2.05f, 0, 0}, 1.1f, {"Box"}},  // 1.05 from the face
             Case{{2.05f, 0, 0}, 1.0f, {}},
             Case{{2.5f, 0, 0}, 1.55f, {"Box", "Ball"}},  // 1.5 from each
             Case{{2.5f, 0, 0}, 1.45f, {}},
             Case{{1.8f, 1.8f, 0}, 1.2f, {"Box"}},  // 1.13 from the box's edge
             Case{{1.8f, 1.8f, 0}, 1.1f, {}},
             Case{{10.f, 1.f, 2.2f}, 0.75f, {"Capsule"}},  // 0.72 from the cap
             Case{{10.f, 1.f, 2.2f}, 0.7f, {}},
             Case{{0, 0, 0}, 0.1f, {"Box"}},        // wholly inside
             Case{{0, 5.6f, 0}, 0.2f, {"Pickup"}},  // triggers count
             Case{{0, 5.6f, 0}, 0.05f, {}},
         }) {
        // All cases share one expectation, so the trace is what tells which probe failed.
        SCOPED_TRACE(testing::Message()
                     << c.centre.x << "," << c.centre.y << "," << c.centre.z << " r " << c.radius);
        std::vector<std::string> got = Names(Physics::OverlapSphere(c.centre, c.radius));
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(OverlapTest, HonoursMaskTriggersAndTheFixedBuffer) {
    // The probe is 2 from the box's top (y = 1) and 1.5 from the pickup's bottom (y = 4.5). The
    // nearer one comes second, so overlaps are not sorted by distance.
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 3, 0}, 3.f)),
              (std::vector<std::string>{"Box", "Pickup"}));
    // The mask has one bit per layer; bit 14 is the layer SetUp gave to Pickup.
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 3, 0}, 3.f, 1u << 14)),
              (std::vector<std::string>{"Pickup"}));
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 3, 0}, 3.f, Physics::AllLayers,
                                           QueryTriggerInteraction::Ignore)),
              (std::vector<std::string>{"Box"}));
    Collider* buffer[1] = {nullptr};
    // Two colliders match but the buffer has one slot, so the answer is the number written, not
    // the number found.
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 3, 0}, 3.f, buffer), 1);
    EXPECT_EQ(buffer[0]->name(), "Box");  // the first enabled
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 3, 0}, 3.f, std::span<Collider*>()), 0);
}

TEST_F(OverlapTest, RaysFromInsideAColliderDoNotHitIt) {
    RaycastHit hit;
    // From the box's centre towards the ball: the box is not reported, the ball is.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.collider->name(), "Ball");
    // The ball's surface starts at x = 4, and its normal there points back at the ray's origin.
    EXPECT_NEAR(hit.distance, 4.f, 1e-3f);
    EXPECT_NEAR(hit.normal.x, -1.f, 1e-3f);
    // From outside, the box's face is the first hit.
    ASSERT_TRUE(Physics::Raycast({-5, 0, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.collider->name(), "Box");
    EXPECT_NEAR(hit.point.x, -1.f, 1e-3f);
    // The face at x = -1 is 4 units from the origin of the ray, so 3.9 stops just short.
    EXPECT_FALSE(Physics::Raycast({-5, 0, 0}, {1, 0, 0}, 3.9f));
    // A zero direction has no length to normalise and must count as a miss.
    EXPECT_FALSE(Physics::Raycast({-5, 0, 0}, {0, 0, 0}, hit));
}

TEST_F(OverlapTest, RaycastAllIsSortedNearestFirstAndFilters) {
    const Ray ray{{20, 0, 0}, {-1, 0, 0}};
    std::vector<std::string> names;
    for (const RaycastHit& h : Physics::RaycastAll(ray)) {
        names.push_back(h.collider->name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Capsule", "Ball", "Box"}));
    const auto hits = Physics::RaycastAll(ray);
    EXPECT_TRUE(std::is_sorted(
        hits.begin(), hits.end(),
        [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; }));
    // The hits lie at 9.5 (capsule), 14 (ball) and 19 (box), so a limit of 15 drops only the box.
    EXPECT_EQ(Physics::RaycastAll(ray, 15.f).size(), 2u);
    // Triggers only when asked; "Ignore Raycast" never by default.
    const Ray down{{0, 10, 0}, {0, -1, 0}};
    EXPECT_EQ(Physics::RaycastAll(down).size(), 2u);
    EXPECT_EQ(Physics::RaycastAll(down, Physics::Infinity, Physics::DefaultRaycastLayers,
                                  QueryTriggerInteraction::Ignore)
                  .size(),
              1u);
    GameObject::Create("Hidden")->transform()->SetPosition({0, -5, 0});
    // The layer is changed after MakeBox has returned, so the queries must go by the object's
    // current layer. The default mask still finds two colliders; AllLayers adds this one.
    MakeBox("Hidden2", {0, -5, 0}, Vector3(1.f))->SetLayer(2);
    EXPECT_EQ(Physics::RaycastAll(down).size(), 2u);
    EXPECT_EQ(Physics::RaycastAll(down, Physics::Infinity, Physics::AllLayers).size(), 3u);
}

TEST_F(OverlapTest, QueriesSeeTransformsMovedSinceTheLastStep) {
    GameObject* box = host.runtime().scenes().Find("Box");
    ASSERT_NE(box, nullptr);
    // No step follows, so the queries themselves have to pick up the new position. The same goes
    // for SetActive below.
    box->transform()->SetPosition({0, -20, 0});
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 0.5f).empty());
    EXPECT_EQ(Names(Physics::OverlapSphere({0, -20, 0}, 0.5f)), (std::vector<std::string>{"Box"}));
    box->SetActive(false);
    EXPECT_TRUE(Physics::OverlapSphere({0, -20, 0}, 0.5f).empty());
}

}  // namespace
