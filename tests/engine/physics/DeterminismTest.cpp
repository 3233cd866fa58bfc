/*
 * Runs the same scripted physics scene twice in one process and requires the final poses to match
 * bit for bit. SceneText writes the level as JSON, Shooter adds randomly aimed shots and a moving
 * kinematic body from FixedUpdate, and RunScene plays it all on a host of its own and returns a
 * Snapshot. This works only if every source of variation is pinned: the random seed, the order of
 * the draws, the number of steps and the order in which objects are visited.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsComponents.h"
#include "tests/engine/physics/PhysicsFixture.h"
#include "tests/support/TempAssets.h"

using namespace Engine;
using namespace PhysicsTests;

namespace {

// Walls of blocks on a floor, a goal trigger, and a follower-like kinematic body.
std::string SceneText() {
    std::string objects = R"({"name": "Floor", "layer": "Ground",
        "transform": {"position": [0, -0.5, 30]},
        "components": [{"type": "BoxCollider", "size": [20, 1, 80]}]},
      {"name": "Goal", "layer": "Goal", "transform": {"position": [0, 1, 40]},
        "components": [{"type": "BoxCollider", "isTrigger": true, "size": [20, 2, 1]}]})";
    // Makes a wall 8 wide and 5 high with slight offsets in depth and turn. Block 13, for
    // instance, gets x = 5 - 3.5 = 1.5, y = 0.5 + 1 = 1.5, z = 15.01 and a rotation of 3 degrees.
    for (int i = 0; i < 40; ++i) {
        const float x = float(i % 8) - 3.5f, y = 0.5f + float(i / 8),
                    z = 15.f + float(i % 3) * 0.01f;
        objects += R"(, {"name": "Block", "layer": "Obstacle", "transform": {"position": [)" +
                   std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z) +
                   R"(], "rotation": [0, )" + std::to_string(i % 5) + R"(, 0]},
          "components": [{"type": "Rigidbody", "mass": 2},
                         {"type": "BoxCollider", "size": [0.98, 0.98, 0.98]}]})";
    }
    return R"({"objects": [)" + objects + "]}";
}

/// Fires a fast sphere every 0.2 s at a random x and moves a kinematic sweeper.
class Shooter : public Behaviour {
public:
    int step = 0;
    Rigidbody* sweeper = nullptr;

protected:
    void FixedUpdate() override {
        ++step;
        if (step % 10 == 0) {
            BodyOptions shot;
            shot.body = true;
            shot.fast = true;
            shot.mass = 0.5f;
            shot.layer = 11;
            // A braced list is evaluated left to right, so the first draw goes to x and the second
            // to y. As plain function arguments their order would be up to the compiler.
            GameObject* s = MakeSphere(
                "Shot", {Random::Range(-4.f, 4.f), Random::Range(0.3f, 3.f), 0}, 0.2f, shot);
            s->GetComponent<Rigidbody>()->SetVelocity({0, 2.f, Random::Range(30.f, 60.f)});
            Destroy(s, 2.f);
        }
        if (sweeper != nullptr) {
            // Moving 0.03 units a step along z, the sweeper goes from 5 to about 20 in the run's
            // 500 steps and so passes through the wall at 15.
            sweeper->MovePosition(sweeper->position() +
                                  Vector3(0.02f * std::sin(float(step) * 0.05f), 0, 0.03f));
        }
    }
};

// Writes seven floats per object, position then rotation, parents before children. Objects that
// survive scene loads come first.
std::vector<float> Snapshot(Runtime& rt) {
    std::vector<float> out;
    struct Walk {
        static void Go(const GameObject* o, std::vector<float>& out) {
            const Vector3 p = o->transform()->position();
            const Quaternion q = o->transform()->rotation();
            out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
            for (size_t i = 0; i < o->childCount(); ++i) {
                Go(o->child(i), out);
            }
        }
    };
    for (Scene* s : {&rt.scenes().dontDestroyOnLoadScene(), &rt.scenes().activeScene()}) {
        for (GameObject* o : s->GetRootGameObjects()) {
            Walk::Go(o, out);
        }
    }
    return out;
}

std::vector<float> RunScene() {
    PhysicsTests::PhysicsHost host;
    // Both runs must start from the same seed, or the shots would differ.
    Random::InitState(77);
    // A survivor of scene loads, added before the first load.
    BodyOptions kin;
    kin.body = true;
    kin.kinematic = true;
    GameObject* sweeper = MakeBox("Sweeper", {0, 0.5f, 5}, {2, 1, 0.5f}, kin);
    DontDestroyOnLoad(sweeper);
    GameObject* driver = GameObject::Create("Driver");
    DontDestroyOnLoad(driver);
    auto* shooter = driver->AddComponent<Shooter>();
    shooter->sweeper = sweeper->GetComponent<Rigidbody>();
    EXPECT_TRUE(host.runtime().scenes().LoadSceneNow("PhysicsRun"));
    host.Steps(100);
    EXPECT_TRUE(host.runtime().scenes().LoadSceneNow("PhysicsRun"));  // a fresh world
    host.Steps(400);
    // Confirms that the second load really built a new world.
    EXPECT_GE(host.world().stats().worldsCreated, 2u);
    return Snapshot(host.runtime());
}

TEST(DeterminismTest, TwoRunsOfTheSameScriptedSceneEndBitIdentical) {
    RegisterPhysicsComponents();
    TestSupport::TempAssets assets;
    assets.Write("Scenes/PhysicsRun.json", SceneText());
    const std::vector<float> a = RunScene();
    const std::vector<float> b = RunScene();
    // The sizes must agree before memcmp, which reads a.size() floats from both buffers.
    ASSERT_EQ(a.size(), b.size());
    ASSERT_GT(a.size(), 40u * 7u);
    // Comparing bytes is stricter than comparing floats, where 0 and -0 count as equal.
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
    // The blocks were knocked about: the run is not trivially still.
    int moved = 0;
    // Index i + 2 is an object's z. Blocks start at 15 to 15.02, so passing 16 takes a real push.
    // The floor at 30, the goal at 40 and the sweeper near 20 are beyond 16 anyway, hence the
    // demand for more than three.
    for (size_t i = 0; i + 6 < a.size(); i += 7) {
        moved += a[i + 2] > 16.f ? 1 : 0;
    }
    EXPECT_GT(moved, 3);
}

}  // namespace
