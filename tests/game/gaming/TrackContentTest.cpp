// The track as content: every stage piece, the goal, the gate courses and the gate scenes,
// loaded through the game's own loaders into a headless world with the game's physics.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <set>

#include "app/AppOptions.h"
#include "app/Graphics.h"
#include "app/Modules.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Layers.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSubsystem.h"
#include "game/configs/GameConfigs.h"
#include "game/configs/GameConsts.h"
#include "game/configs/GameLayers.h"
#include "game/gaming/GameStage.h"
#include "game/gaming/SceneSky.h"
#include "tests/game/gaming/TrackWorld.h"
#include "tests/support/ContentCheck.h"
#include "tests/support/GameHarness.h"
#include "tests/support/TempAssets.h"
#include "tools/validate/ContentValidators.h"

using namespace Engine;
using Quorvel::Tobrivanto::GameConfigs;
using Quorvel::Tobrivanto::GameConsts;
using Quorvel::Tobrivanto::GameLayers;
using Quorvel::Tobrivanto::Gaming::GameStage;
using Quorvel::Tobrivanto::Gaming::SceneSky;

using namespace TrackTests;

namespace {

// The hero's steering region is 7 wide; the hero's trigger reaches this far from its centre.
constexpr float kRegionHalfWidth = 3.5f;
constexpr float kHeroRadius = 0.4f;

uint32_t Mask(int layer) {
    return 1u << layer;
}

// The x ranges where the hero's centre can stand at depth z without touching a collider of
// `layer` (their world boxes widened by the hero's radius), inside the steering region.
std::vector<std::pair<float, float>> FreeSpans(const std::vector<Bounds>& blocked, float z) {
    std::vector<std::pair<float, float>> cuts;
    for (const Bounds& b : blocked) {
        if (z >= b.min().z - kHeroRadius && z <= b.max().z + kHeroRadius) {
            cuts.emplace_back(b.min().x - kHeroRadius, b.max().x + kHeroRadius);
        }
    }
    std::sort(cuts.begin(), cuts.end());
    std::vector<std::pair<float, float>> free;
    float from = -kRegionHalfWidth;
    for (const auto& [a, b] : cuts) {
        if (a > from) {
            free.emplace_back(from, std::min(a, kRegionHalfWidth));
        }
        from = std::max(from, b);
    }
    if (from < kRegionHalfWidth) {
        free.emplace_back(from, kRegionHalfWidth);
    }
    return free;
}

// Walks z from z0 to z1: at every depth some span is free, and each free span the hero may
// be in overlaps one at the next depth by at least a body width (it cannot pass a wall).
::testing::AssertionResult HasClearPath(const std::vector<Bounds>& blocked, float z0, float z1) {
    auto reachable = FreeSpans(blocked, z0);
    for (float z = z0 + 0.1f; z <= z1; z += 0.1f) {
        std::vector<std::pair<float, float>> next;
        for (const auto& span : FreeSpans(blocked, z)) {
            const bool joined = std::any_of(reachable.begin(), reachable.end(), [&](const auto& r) {
                return std::min(r.second, span.second) - std::max(r.first, span.first) >=
                       2 * kHeroRadius;
            });
            if (joined) {
                next.push_back(span);
            }
        }
        if (next.empty()) {
            return ::testing::AssertionFailure() << "no way through at z = " << z;
        }
        reachable = std::move(next);
    }
    return ::testing::AssertionSuccess();
}

// The world boxes of every static collider on `layer` in the world.
std::vector<Bounds> StaticBoxes(int layer) {
    std::vector<Bounds> boxes;
    for (Collider* c : Physics::OverlapSphere({0.f, 0.f, 500.f}, 5000.f, Mask(layer))) {
        if (c->attachedRigidbody() == nullptr) {
            boxes.push_back(c->bounds());
        }
    }
    return boxes;
}

std::vector<Collider*> CollidersOf(const GameObject& root) {
    std::vector<Collider*> colliders;
    root.GetComponentsInChildren<Collider>(true, colliders);
    return colliders;
}

TEST(TrackContentTest, EveryPieceHasItsLengthAFloorUnderTheWholeRegionCurbsAndAWayThrough) {
    const std::vector<std::string> names = PieceNames();
    ASSERT_GE(names.size(), 12u);
    // Open strips across the floor: blocks fall through, the hero skims them.
    const std::set<std::string> withOpenStrips = {"gap"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        TrackWorld world;
        const float z0 = 100.f;
        GameObject* piece = world.Place(name, z0);
        ASSERT_NE(piece, nullptr);
        const GameStage* stage = piece->GetComponent<GameStage>();
        ASSERT_NE(stage, nullptr) << "the root carries the GameStage";
        const float length = stage->m_Length;
        ASSERT_GT(length, 0.f);
        world.Frames(1);

        // The floor: a Ground surface at y = 0 under every point the hero can reach.
        int samples = 0, open = 0;
        float openRun = 0.f, longestOpen = 0.f;
        for (float z = 0.25f; z < length; z += 0.5f) {
            bool rowOpen = false;
            for (float x = -kRegionHalfWidth - kHeroRadius; x <= kRegionHalfWidth + kHeroRadius;
                 x += 0.65f) {
                RaycastHit hit;
                ++samples;
                if (!Physics::Raycast({x, 3.f, z0 + z}, {0.f, -1.f, 0.f}, hit, 10.f,
                                      Mask(GameLayers::Ground))) {
                    ++open;
                    rowOpen = true;
                } else {
                    EXPECT_NEAR(hit.point.y, 0.f, 0.02f) << "x " << x << " z " << z;
                }
            }
            openRun = rowOpen ? openRun + 0.5f : 0.f;
            longestOpen = std::max(longestOpen, openRun);
        }
        if (withOpenStrips.count(name) != 0) {
            EXPECT_GT(open, 0);
            EXPECT_LE(longestOpen, 3.f) << "an open strip the hero skims in a moment";
            EXPECT_LT(open * 3, samples) << "mostly floor";
        } else {
            EXPECT_EQ(open, 0);
        }

        // The edge: a curb (or bank, or the plaza's curb) beside the floor at every depth.
        for (float z = 0.25f; z < length; z += 1.f) {
            for (float dir : {-1.f, 1.f}) {
                RaycastHit hit;
                ASSERT_TRUE(Physics::Raycast({0.f, 0.1f, z0 + z}, {dir, 0.f, 0.f}, hit, 8.f,
                                             Mask(GameLayers::Ground)))
                    << "no edge at z " << z << " side " << dir;
                EXPECT_GE(std::abs(hit.point.x), 4.f - 0.02f);
            }
        }

        // The track itself is static: floors never carry a body, and its walls (static
        // colliders on Obstacle; the stage objects' blocks move and can be shot away) stand
        // on the floor, clear of the obstacle counter one unit below the region, and leave
        // a way past them.
        std::vector<Bounds> walls;
        for (const Collider* c : CollidersOf(*piece)) {
            const int layer = c->gameObject()->layer();
            if (layer == GameLayers::Ground) {
                EXPECT_EQ(c->attachedRigidbody(), nullptr) << c->gameObject()->name();
            }
            if (layer == GameLayers::Obstacle && c->attachedRigidbody() == nullptr) {
                EXPECT_GT(c->bounds().min().y, -0.9f) << c->gameObject()->name();
                EXPECT_LT(c->bounds().min().y, 0.1f)
                    << c->gameObject()->name() << " stands on the floor";
                walls.push_back(c->bounds());
            }
        }
        EXPECT_TRUE(HasClearPath(walls, z0, z0 + length));
        // Pieces join cleanly: no wall at either end.
        EXPECT_EQ(FreeSpans(walls, z0).size(), 1u);
        EXPECT_EQ(FreeSpans(walls, z0 + length).size(), 1u);
    }
}

TEST(TrackContentTest, TheGoalIsOneTriggerAcrossTheTrackAtItsMeasuredDistance) {
    TrackWorld world;
    GameObject* goal = world.Place("goal", 200.f);
    ASSERT_NE(goal, nullptr);
    world.Frames(1);
    std::vector<const Collider*> goals;
    for (const Collider* c : CollidersOf(*goal)) {
        if (c->gameObject()->layer() == GameLayers::Goal) {
            goals.push_back(c);
        }
    }
    ASSERT_EQ(goals.size(), 1u);
    EXPECT_TRUE(goals[0]->isTrigger());
    // The distance the game measures is the goal collider's world z relative to the piece.
    const float measured = goals[0]->transform()->position().z - goal->transform()->position().z;
    EXPECT_FLOAT_EQ(measured, 6.f);
    EXPECT_LT(measured, goal->GetComponent<GameStage>()->m_Length);

    // Wherever the hero runs in its region, at any height of its body, it meets that trigger.
    for (float x = -kRegionHalfWidth - kHeroRadius; x <= kRegionHalfWidth + kHeroRadius;
         x += 0.5f) {
        for (float y : {0.05f, kHeroHeight / 2, kHeroHeight}) {
            RaycastHit hit;
            ASSERT_TRUE(Physics::Raycast({x, y, 190.f}, {0.f, 0.f, 1.f}, hit, 30.f,
                                         Mask(GameLayers::Goal), QueryTriggerInteraction::Collide))
                << x << ", " << y;
            EXPECT_EQ(hit.collider, goals[0]);
            EXPECT_NEAR(hit.point.z, 200.f + measured - 0.5f, 1e-3f);
        }
    }
}

TEST(TrackContentTest, EveryGateReachesItsGoalInThirtyToSixtySecondsForEveryHeroAndCanBeRun) {
    TrackWorld world;
    const auto& configs = GameConfigs::instance();
    ASSERT_GE(configs.GateData().items().size(), 3u);
    for (const auto& gate : configs.GateData().items()) {
        SCOPED_TRACE("gate " + std::to_string(gate.id()));
        EXPECT_TRUE(FileSystem::AssetExists("Scenes/" + gate.scene().value_or("") + ".json"));
        world.runtime().scenes().ResetToEmpty();
        const TrackWorld::Laid laid = world.Lay(gate.stages());
        EXPECT_TRUE(laid.missing.empty());
        ASSERT_FALSE(laid.starts.empty());
        world.Frames(1);

        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0.f, 1.f, 0.f}, {0.f, 0.f, 1.f}, hit, 5000.f,
                                     Mask(GameLayers::Goal), QueryTriggerInteraction::Collide))
            << "the course reaches a goal";
        const float goalZ = hit.collider->transform()->position().z;
        for (const auto& role : configs.RoleData().items()) {
            // Up to speed at 20 units/s², then steady.
            const float seconds = goalZ / role.speed() + role.speed() / (2.f * 20.f);
            EXPECT_GE(seconds, 30.f) << role.name().value_or("");
            EXPECT_LE(seconds, 60.f) << role.name().value_or("");
        }
        // Some way past every wall up to the goal.
        EXPECT_TRUE(HasClearPath(StaticBoxes(GameLayers::Obstacle), 0.f, goalZ));
        if (gate.id() == 1) {
            // The first gate teaches steering without punishing it: no wall anywhere.
            EXPECT_TRUE(StaticBoxes(GameLayers::Obstacle).empty());
        }
    }
}

// The objects scene Main keeps across loads are the game's singletons; a gate scene brings
// only its world.
TEST(TrackContentTest, GateScenesBringTheirOwnLightFogAndSkyAndNothingTheGameKeeps) {
    std::set<std::string> scenes;
    for (const auto& gate : GameConfigs::instance().GateData().items()) {
        scenes.insert(gate.scene().value_or(""));
    }
    ASSERT_GE(scenes.size(), 2u) << "the gates use two scenes";
    std::vector<Color> fogs;
    for (const std::string& name : scenes) {
        SCOPED_TRACE(name);
        TestSupport::GameHarness game;
        ASSERT_TRUE(game.booted());
        game.Frames(2);
        ASSERT_TRUE(game.runtime().scenes().LoadSceneNow(name));
        game.Frames(2);

        // What survived the load, and the component types on those survivors' roots (the
        // parts any object may carry, such as renderers, colliders or clip players, aside).
        Scene& kept = game.runtime().scenes().dontDestroyOnLoadScene();
        const std::set<std::string> anyObject = {
            "MeshFilter",      "MeshRenderer",  "BoxCollider",    "SphereCollider",
            "CapsuleCollider", "Rigidbody",     "Animation",      "Animator",
            "BlobShadow",      "TrailRenderer", "ParticleSystem", "ParticleSystemRenderer",
            "AudioSource"};
        std::set<std::string> singletonTypes = {"Camera", "AudioListener"};
        for (size_t i = 0; i < kept.rootCount(); ++i) {
            for (const auto& c : kept.root(i)->components()) {
                const std::string type = ComponentRegistry::Instance().NameOf(*c);
                if (dynamic_cast<const Transform*>(c.get()) == nullptr &&
                    anyObject.count(type) == 0) {
                    singletonTypes.insert(type);
                }
            }
        }
        EXPECT_TRUE(singletonTypes.count("GameController")) << "the controller survives loads";
        Scene& scene = game.runtime().scenes().activeScene();
        int lights = 0, settings = 0, skies = 0, themed = 0;
        auto theme1 = Resources::Load<Material>(GameConsts::COMMON_MATERIAL_1);
        auto theme2 = Resources::Load<Material>(GameConsts::COMMON_MATERIAL_2);
        for (size_t i = 0; i < scene.rootCount(); ++i) {
            const GameObject* root = scene.root(i);
            std::vector<Component*> all;
            root->GetComponentsInChildren<Component>(true, all);
            for (const Component* c : all) {
                const std::string type = ComponentRegistry::Instance().NameOf(*c);
                EXPECT_EQ(singletonTypes.count(type), 0u)
                    << c->gameObject()->name() << " has a " << type;
                lights += type == "Light";
                settings += type == "RenderSettings";
                skies += type == "SceneSky";
                if (const auto* r = dynamic_cast<const MeshRenderer*>(c)) {
                    themed += r->sharedMaterial() == theme1 || r->sharedMaterial() == theme2;
                }
            }
        }
        EXPECT_EQ(lights, 1);
        EXPECT_EQ(settings, 1);
        EXPECT_EQ(skies, 1);
        EXPECT_GT(themed, 0) << "scenery follows the gate's theme";

        // Lit by its own sun and fog, and the main camera (from Main) shows its sky, whose
        // horizon is the fog's colour so the far track fades into it.
        ASSERT_EQ(Light::Brightest()->gameObject()->scene(), &scene);
        const RenderSettings* env = RenderSettings::Active();
        ASSERT_NE(env, nullptr);
        EXPECT_TRUE(env->fog());
        EXPECT_LT(env->fogEndDistance(), Camera::main()->farClipPlane());
        const SceneSky* sky = nullptr;
        for (size_t i = 0; i < scene.rootCount() && sky == nullptr; ++i) {
            sky = scene.root(i)->GetComponentInChildren<SceneSky>();
        }
        ASSERT_NE(sky, nullptr);
        EXPECT_EQ(Camera::main()->skyHorizonColor(), sky->m_SkyHorizonColor);
        EXPECT_EQ(Camera::main()->skyTopColor(), sky->m_SkyTopColor);
        for (int ch = 0; ch < 3; ++ch) {
            EXPECT_NEAR(sky->m_SkyHorizonColor[ch], env->fogColor()[ch], 0.06f);
        }
        fogs.push_back(env->fogColor());

        // A piece appears once its start is 300 units ahead of the region: all of it then
        // lies beyond the fog's end, so nothing pops into view.
        const Vector3 cameraAt = Camera::main()->transform()->position();
        const GameObject* region = game.runtime().scenes().Find("RoleRegion");
        ASSERT_NE(region, nullptr);
        const float appearsAt = region->transform()->position().z + 300.f;
        for (const std::string& piece : PieceNames()) {
            auto prefab = Resources::Load<Prefab>("Piles/" + piece);
            GameObject* placed =
                Instantiate(*prefab, {0.f, 0.f, appearsAt}, Quaternion(1.f, 0.f, 0.f, 0.f));
            std::vector<MeshRenderer*> renderers;
            placed->GetComponentsInChildren<MeshRenderer>(true, renderers);
            for (const MeshRenderer* r : renderers) {
                const Bounds b = r->bounds();
                const float d = glm::distance(glm::clamp(cameraAt, b.min(), b.max()), cameraAt);
                EXPECT_GT(d, env->fogEndDistance()) << piece << "/" << r->gameObject()->name();
            }
            DestroyImmediate(placed);
        }
    }
    EXPECT_NE(fogs.front(), fogs.back()) << "two different worlds";
}

// validate-content's checks of the track: pieces carry a GameStage with a positive length,
// courses name existing pieces and reach a goal.
TEST(TrackContentTest, ValidateContentRefusesBrokenPiecesAndCourses) {
    const auto check = Tests::CheckContent;
    Tobrivanto::App::RegisterComponentTypes();
    EXPECT_EQ(check("gate table", "Configs/GateData.json"), "") << "the game's own gates";
    for (const std::string& name : PieceNames()) {
        EXPECT_EQ(check("stage piece", "Piles/" + name + ".json"), "") << name;
    }

    struct Case {
        const char* stages;
        const char* error;  // a part of the message, or "" when the course is sound
    };
    const Case cases[] = {
        {R"x(["start", "12.5", "hbg(3:0)", "goal", "4"])x", ""},
        {R"x(["start", "nowhere", "goal"])x", "'nowhere' names no stage piece"},
        {R"x(["start", "inf", "goal"])x", "'inf' names no stage piece"},
        {R"x(["start", "../Scenes/Main", "goal"])x", "names no stage piece"},
        {R"x(["start", "road", "8"])x", "reaches no goal"},
        {R"x(["start", "flat", "goal"])x", "needs a GameStage"},
        {R"x(["start", "empty", "goal"])x", "must be a positive length"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stages);
        TestSupport::TempAssets assets;
        assets.Write("Piles/flat.json", R"({"name": "flat"})");
        assets.Write("Piles/empty.json",
                     R"({"name": "empty", "components": [{"type": "GameStage", "m_Length": 0}]})");
        assets.Write("Configs/GateData.json",
                     std::string(R"([{"id": 1, "name": "1", "scene": "Meadow", "theme_color_1": 255,
                        "theme_emission_1": 255, "theme_color_2": 255, "theme_emission_2": 255,
                        "gate_icon_type": 0, "gate_tip": "", "unlock": "", "stages": )") +
                         c.stages + "}]");
        const std::string error = check("gate table", "Configs/GateData.json");
        if (std::string(c.error).empty()) {
            EXPECT_EQ(error, "");
        } else {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            EXPECT_NE(error.find("record 0 (id 1)"), std::string::npos) << error;
        }
    }
}

// --- pictures --------------------------------------------------------------------------------

std::string ArtifactPath(const std::string& file) {
    const std::filesystem::path dir = std::filesystem::path(TOBRIVANTO_BINARY_DIR) / "artifacts";
    std::filesystem::create_directories(dir);
    return (dir / file).string();
}

Color LitTop(Color base, Color emission) {
    const Light* sun = Light::Brightest();
    const Vector3 toward = -sun->transform()->forward();
    const Vector3 ambient(RenderSettings::Active()->ambientLight());
    const Vector3 light = Vector3(sun->color()) * sun->intensity();
    const Vector3 c =
        Vector3(base) * (ambient + light * std::max(toward.y, 0.f)) + Vector3(emission);
    return {glm::min(c, Vector3(1.f)), 1.f};
}

::testing::AssertionResult Near(Color32 got, Color expected, int tolerance) {
    const Color32 want = Color32::From(expected);
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "got " << int(got.r) << "," << int(got.g) << "," << int(got.b) << " want "
           << int(want.r) << "," << int(want.g) << "," << int(want.b) << " within " << tolerance;
}

// Each gate's scene with its whole course, seen by the game's camera as a player sees it:
// waiting at the start (clip "Ready"), running at the start and further on ("ReadyToGame"),
// and circling the hero at the goal ("GameWin"); on Mesa through SDL's offscreen driver.
// The pictures are kept under artifacts/ to be looked at; the test checks that the floor in
// front of the running hero shows the gate's theme under the scene's sun.
TEST(TrackContentTest, GateScenesOnScreenShowTheThemedTrackUnderTheirSun) {
    for (const auto& gate : GameConfigs::instance().GateData().items()) {
        SCOPED_TRACE("gate " + std::to_string(gate.id()));
        TrackWorld world(true);
        ASSERT_TRUE(world.runtime().scenes().LoadSceneNow(gate.scene().value_or("")));
        EXPECT_TRUE(world.Lay(gate.stages()).missing.empty());
        ApplyTheme(gate);
        const Shot shot = MakeShot();
        ASSERT_NE(shot.camera, nullptr);
        world.Frames(1);
        RaycastHit goal;
        ASSERT_TRUE(Physics::Raycast({0.f, 1.f, 0.f}, {0.f, 0.f, 1.f}, goal, 5000.f,
                                     Mask(GameLayers::Goal), QueryTriggerInteraction::Collide));
        auto* render = world.runtime().GetSubsystem<RenderSubsystem>();
        ASSERT_NE(render, nullptr);
        const std::string prefix = "track-gate" + std::to_string(gate.id());
        auto take = [&](const std::string& name, Image* keep) {
            world.Frames(2);
            std::string error;
            EXPECT_TRUE(Tobrivanto::App::WriteScreenshot(
                world.runtime(), ArtifactPath(prefix + "-" + name + ".png"), error))
                << error;
            if (keep != nullptr) {
                EXPECT_TRUE(render->ReadPixels(*keep));
            }
        };
        shot.Pose(0.f, {0.f, 4.5f, -7.f}, 18.f);
        take("ready", nullptr);
        shot.Run(0.f);
        Image running;
        take("start", &running);
        const Vector3 floor = shot.camera->WorldToScreenPoint({0.6f, 0.f, 11.f});
        EXPECT_TRUE(Near(running.PixelFromBottom(int(floor.x), int(floor.y)),
                         LitTop(gate.theme_color_1(), gate.theme_emission_1()), 6))
            << "the floor";
        shot.Run(150.f);
        take("run", nullptr);
        shot.Pose(goal.point.z + 0.5f, {0.f, 2.6f, -5.5f}, 14.f, 150.f);
        take("goal", nullptr);
    }
}

}  // namespace
