/*
 * Fires fast spheres at a thin wall and checks that each one is noticed exactly once, whether the
 * wall is solid or a trigger. The parameters give speed and wall kind; each run launches its
 * spheres side by side, steps the host until they have had time to reach the wall, then reads the
 * contact logs and final positions.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace Engine;
using namespace PhysicsTests;

namespace {

struct TunnelCase {
    float speed;
    bool triggerWall;
};

class TunnellingTest : public ::testing::TestWithParam<TunnelCase> {};

// Fast spheres (radius 0.2) at a wall 0.2 thick, from 20 start offsets spread over one step's
// travel, so that every phase of the step against the wall is tried.
TEST_P(TunnellingTest, NoFastSpherePassesAThinWallUnseen) {
    const TunnelCase& c = GetParam();
    constexpr int kOffsets = 20;
    PhysicsHost host;
    BodyOptions wall;
    wall.trigger = c.triggerWall;
    wall.layer = c.triggerWall ? 14 : 12;
    // The near face is at z = 10, the limit used below; the width covers the whole row of spheres,
    // x = -30 to 27.
    MakeBox("Wall", {0, 0, 10.1f}, {200, 4, 0.2f}, wall);
    std::vector<ContactLog*> logs;
    std::vector<GameObject*> spheres;
    const float travel = c.speed * 0.02f;
    for (int i = 0; i < kOffsets; ++i) {
        BodyOptions shot;
        shot.body = true;
        shot.gravity = false;
        shot.fast = true;
        shot.layer = 11;
        // At speed 60 the travel is 1.2, so the starts are 0.06 apart, from 0 back to -1.14.
        const float z = -float(i) * travel / float(kOffsets);
        GameObject* s =
            MakeSphere("Shot" + std::to_string(i), {float(i) * 3.f - 30.f, 0, z}, 0.2f, shot);
        s->GetComponent<Rigidbody>()->SetVelocity({0, 0, c.speed});
        logs.push_back(s->AddComponent<ContactLog>());
        spheres.push_back(s);
    }
    // Covers at least 20 units of flight, well beyond the wall even for the sphere that starts
    // furthest back.
    host.Steps(int(20.f / travel) + 2);
    int misses = 0;
    for (int i = 0; i < kOffsets; ++i) {
        // A second callback counts as a miss just as none does. A solid wall must also have kept
        // the sphere's centre on the near side.
        const bool seen = c.triggerWall ? logs[size_t(i)]->triggers.size() == 1
                                        : logs[size_t(i)]->collisions.size() == 1 &&
                                              spheres[size_t(i)]->transform()->position().z < 10.f;
        if (!seen) {
            ++misses;
            ADD_FAILURE() << "offset " << i << " ends at z "
                          << spheres[size_t(i)]->transform()->position().z << " after "
                          << logs[size_t(i)]->collisions.size() << " collisions";
        }
    }
    EXPECT_EQ(misses, 0);
}

INSTANTIATE_TEST_SUITE_P(SpeedsAndWalls, TunnellingTest,
                         ::testing::Values(TunnelCase{40.f, false}, TunnelCase{60.f, false},
                                           TunnelCase{80.f, false}, TunnelCase{40.f, true},
                                           TunnelCase{60.f, true}, TunnelCase{80.f, true}),
                         [](const auto& info) {
                             // GoogleTest needs unique names without punctuation, hence the
                             // whole-number speed, as in "40Solid".
                             return std::to_string(int(info.param.speed)) +
                                    (info.param.triggerWall ? "Trigger" : "Solid");
                         });

}  // namespace
