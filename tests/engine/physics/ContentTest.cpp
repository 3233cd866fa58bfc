/*
 * Checks that JSON content turns into the right physics setup and that faulty content is refused
 * with a useful message. The prefab tests register the physics component types, parse a template
 * and, for the good one, instantiate it and step a host to see what reached the world. The layer
 * tests parse collision lists into a matrix and query it by layer number. The last test reads the
 * game's own layer asset, so a change to that file can fail it without any change in code.
 */
#include <gtest/gtest.h>

#include "engine/core/ContentError.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Layers.h"
#include "engine/core/Prefab.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsComponents.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace Engine;
using namespace PhysicsTests;

namespace {

TEST(PhysicsContentTest, TemplatesPlaceBodiesAndCollidersWithTheirFields) {
    // Registration comes before parsing so that the parser knows the component types named in the
    // template.
    RegisterPhysicsComponents();
    PhysicsHost host;
    auto prefab = Prefab::Parse(R"({
      "name": "Bullet", "layer": "Bullet",
      "components": [
        {"type": "Rigidbody", "mass": 0.5, "useGravity": false, "drag": 0.1,
         "collisionDetection": "Continuous", "constraints": ["FreezeRotation"]},
        {"type": "SphereCollider", "radius": 0.2, "center": [0, 0.1, 0]}],
      "children": [{"name": "Sense", "components": [
        {"type": "CapsuleCollider", "isTrigger": true, "radius": 0.3, "height": 1.5, "direction": 2},
        {"type": "BoxCollider", "size": [1, 2, 3], "enabled": false}]}]
    })",
                                "Bullets/test");
    GameObject* clone = Instantiate(*prefab);
    auto* rb = clone->GetComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_FLOAT_EQ(rb->mass(), 0.5f);
    EXPECT_FALSE(rb->useGravity());
    EXPECT_EQ(rb->collisionDetectionMode(), CollisionDetectionMode::Continuous);
    EXPECT_TRUE(rb->freezeRotation());
    EXPECT_FLOAT_EQ(clone->GetComponent<SphereCollider>()->center().y, 0.1f);
    auto* cap = clone->transform()->Find("Sense")->gameObject()->GetComponent<CapsuleCollider>();
    EXPECT_TRUE(cap->isTrigger());
    EXPECT_EQ(cap->direction(), 2);
    // The capsule sits on the child, which has no body of its own, so it attaches to the Rigidbody
    // on the parent.
    EXPECT_EQ(cap->attachedRigidbody(), rb);
    EXPECT_FALSE(
        clone->transform()->Find("Sense")->gameObject()->GetComponent<BoxCollider>()->enabled());
    // The counts are read after a step, once the new objects have had a chance to enter the world.
    host.Steps(1);
    EXPECT_EQ(host.world().stats().colliders, 2);  // the disabled box is not in the world
    EXPECT_EQ(host.world().stats().bodies, 1);
}

// The four faults are an unknown enum value, an unknown constraint name, a vector with two numbers
// instead of three, and a field the type does not have. They must surface in Parse, before
// anything is instantiated, so no host is needed.
TEST(PhysicsContentTest, BadFieldsAreContentErrors) {
    RegisterPhysicsComponents();
    for (
        const char* json : {
            R"({"name": "A", "components": [{"type": "Rigidbody", "collisionDetection": "Sometimes"}]})",
            R"({"name": "A", "components": [{"type": "Rigidbody", "constraints": ["FreezeLeft"]}]})",
            R"({"name": "A", "components": [{"type": "BoxCollider", "size": [1, 2]}]})",
            R"({"name": "A", "components": [{"type": "SphereCollider", "diameter": 1}]})",
        }) {
        EXPECT_THROW(Prefab::Parse(json, "Piles/bad"), ContentError) << json;
    }
}

TEST(LayerMatrixTest, ParsesPairsAndRejectsFaults) {
    const std::string layers =
        R"("layers": {"Default": 0, "Role": 10, "Bullet": 11, "Obstacle": 12})";
    const LayerCollisionMatrix m = LayerCollisionMatrix::Parse(
        "{" + layers +
            R"(, "collisions": [["Role", "Obstacle"], ["Bullet", "Obstacle"], ["Obstacle", "Obstacle"]]})",
        "Physics/layers");
    // A listed pair holds in both orders, and a layer meets itself only if it is listed with
    // itself, as Obstacle is and Role is not.
    EXPECT_TRUE(m.Meets(10, 12) && m.Meets(12, 10) && m.Meets(11, 12) && m.Meets(12, 12));
    EXPECT_FALSE(m.Meets(10, 11) || m.Meets(0, 0) || m.Meets(10, 10));
    // A row has one bit for each layer met: 1024 + 2048 + 4096 for layers 10, 11 and 12.
    EXPECT_EQ(m.Row(12), (1u << 10) | (1u << 11) | (1u << 12));
    EXPECT_TRUE(
        LayerCollisionMatrix::Parse("{" + layers + "}", "f").Meets(3, 7));  // no list: all meet

    struct Bad {
        const char* collisions;
        // Only a part of the full text, starting inside the quoted path, so whatever precedes it
        // in the message is left open.
        const char* message;
    };
    // Indexes in the messages count from 0. The third case lists the same pair in reverse order,
    // which still counts as a duplicate.
    for (const Bad& b : {Bad{R"([["Role", "Nowhere"]])", "collisions[0]': unknown layer 'Nowhere'"},
                         Bad{R"([["Role"]])", "collisions[0]': expected a pair of layer names"},
                         Bad{R"([["Role", "Bullet"], ["Bullet", "Role"]])",
                             "collisions[1]': the pair 'Bullet', 'Role' is listed twice"},
                         Bad{R"({"Role": "Bullet"})", "collisions': expected a list"}}) {
        // EXPECT_THROW would check only the type; catching the error by hand lets the test look at
        // its message. Reaching ADD_FAILURE means that nothing was thrown.
        try {
            LayerCollisionMatrix::Parse("{" + layers + R"(, "collisions": )" + b.collisions + "}",
                                        "Physics/layers");
            ADD_FAILURE() << b.collisions;
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(b.message), std::string::npos) << e.what();
        }
    }
}

TEST(LayerMatrixTest, TheGamesMatrixKeepsItsRules) {
    const auto text = FileSystem::ReadAsset("Physics/layers.json");
    // This has to stop the test, since dereferencing an empty optional below is undefined.
    ASSERT_TRUE(text.has_value());
    const LayerCollisionMatrix m = LayerCollisionMatrix::Parse(*text, "Physics/layers.json");
    // Looks layers up by name, so the rules below do not depend on how the layers are numbered.
    auto meets = [&](const char* a, const char* b) {
        return m.Meets(Layers::NameToLayer(a), Layers::NameToLayer(b));
    };
    // The hero meets what fails, wins or feeds it; bullets leave the hero and the helpers alone.
    for (const char* other : {"Obstacle", "Creature", "Pickable", "Goal", "ObjectTrigger"}) {
        EXPECT_TRUE(meets("Role", other)) << other;
    }
    EXPECT_TRUE(meets("Bullet", "Obstacle") && meets("Bullet", "Creature") &&
                meets("Bullet", "Pickable"));
    EXPECT_FALSE(meets("Bullet", "Role") || meets("Bullet", "Bullet") ||
                 meets("Bullet", "Statistics"));
    EXPECT_TRUE(meets("Statistics", "Obstacle") && meets("Statistics", "SafeObstacle"));
    EXPECT_FALSE(meets("Statistics", "Role") || meets("UI", "Default"));
}

}  // namespace
