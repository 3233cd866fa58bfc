// The track as content: every stage piece, the goal, the gate courses and the gate scenes,
// loaded through the game's own loaders into a headless world with the game's physics.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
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
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSubsystem.h"
#include "game/configs/GameConfigs.h"
#include "game/configs/GameConsts.h"
#include "game/configs/GameLayers.h"
#include "game/gaming/GameStage.h"
#include "game/gaming/SceneSky.h"
#include "tests/support/GameHarness.h"
#include "tests/support/TempAssets.h"

using namespace Engine;
using Quorvel::Tobrivanto::GameConfigs;
using Quorvel::Tobrivanto::GameConsts;
using Quorvel::Tobrivanto::GameLayers;
using Quorvel::Tobrivanto::Gaming::GameStage;
using Quorvel::Tobrivanto::Gaming::SceneSky;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
// The hero's steering region is 7 wide; the hero's trigger reaches this far from its centre.
constexpr float kRegionHalfWidth = 3.5f;
constexpr float kHeroRadius = 0.4f;
constexpr float kHeroHeight = 1.7f;

std::vector<std::string> PieceNames() {
    std::vector<std::string> names;
    for (const std::string& file : FileSystem::ListAssets("Piles", ".json")) {
        names.push_back(file.substr(6, file.size() - 6 - 5));  // "Piles/<name>.json"
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<float> AsGap(const std::string& entry) {
    float value = 0.f;
    const auto [end, ec] = std::from_chars(entry.data(), entry.data() + entry.size(), value);
    if (ec != std::errc() || end != entry.data() + entry.size()) {
        return std::nullopt;
    }
    return value;
}

// A course entry's piece name: "hbg(3:0)" names "hbg".
std::string PieceOf(const std::string& entry) {
    return entry.ends_with(")") ? entry.substr(0, entry.find('(')) : entry;
}

/// A headless game world without scene Main: the game's component types and subsystems (the
/// GL renderer on SDL's offscreen driver when `pictures`), and whatever a test places in it.
class TrackWorld {
public:
    explicit TrackWorld(bool pictures = false) {
        Resources::ClearCache();
        Tobrivanto::App::RegisterComponentTypes();
        RuntimeOptions ro;
        ro.virtualClock = true;
        m_runtime = std::make_unique<Runtime>(ro);
        Tobrivanto::App::AppOptions app;
        app.headless = true;
        app.dataDir = m_data.dir();
        if (pictures) {
            app.screenshotFile = "picture.png";
        }
        Tobrivanto::App::AddSubsystems(*m_runtime, app);
    }
    ~TrackWorld() {
        m_runtime->NotifyQuit();
        m_runtime.reset();
        Resources::ClearCache();  // theme colours set by a test do not leak into the next
    }

    Runtime& runtime() { return *m_runtime; }
    void Frames(int n) { m_runtime->RunFrames(n, 1.0 / 60.0); }

    GameObject* Place(const std::string& piece, float z) {
        auto prefab = Resources::Load<Prefab>("Piles/" + piece);
        return prefab ? Instantiate(*prefab, {0.f, 0.f, z}, Quaternion(1.f, 0.f, 0.f, 0.f))
                      : nullptr;
    }

    /// Lays a course end to end as the game streams it (numbers are gaps), every piece that
    /// starts before `upTo`. Returns the start of each piece placed.
    std::vector<float> Lay(const std::vector<std::string>& stages, float upTo = kInf) {
        std::vector<float> starts;
        float z = 0.f;
        for (const std::string& entry : stages) {
            if (auto gap = AsGap(entry)) {
                z += *gap;
                continue;
            }
            if (z > upTo) {
                break;
            }
            GameObject* piece = Place(PieceOf(entry), z);
            EXPECT_NE(piece, nullptr) << entry;
            if (piece == nullptr) {
                continue;
            }
            starts.push_back(z);
            z += piece->GetComponent<GameStage>()->m_Length;
        }
        return starts;
    }

private:
    TestSupport::TempDataDir m_data;
    std::unique_ptr<Runtime> m_runtime;
};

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

std::vector<Bounds> ColliderBoxes(int layer) {
    std::vector<Bounds> boxes;
    for (Collider* c : Physics::OverlapSphere({0.f, 0.f, 500.f}, 5000.f, Mask(layer))) {
        boxes.push_back(c->bounds());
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

        // Colliders sit on the layers the run knows; lethal walls stay clear of the
        // obstacle counter one unit below the region, and a hero can get past them.
        for (const Collider* c : CollidersOf(*piece)) {
            const int layer = c->gameObject()->layer();
            EXPECT_TRUE(layer == GameLayers::Ground || layer == GameLayers::Obstacle ||
                        layer == GameLayers::Goal)
                << c->gameObject()->name() << " on layer " << layer;
            EXPECT_EQ(c->attachedRigidbody(), nullptr) << "track parts are static";
            if (layer == GameLayers::Obstacle) {
                EXPECT_GT(c->bounds().min().y, -0.9f) << c->gameObject()->name();
                EXPECT_LT(c->bounds().min().y, 0.1f)
                    << c->gameObject()->name() << " stands on the floor";
            }
        }
        std::vector<Bounds> walls;
        for (const Collider* c : CollidersOf(*piece)) {
            if (c->gameObject()->layer() == GameLayers::Obstacle) {
                walls.push_back(c->bounds());
            }
        }
        EXPECT_TRUE(HasClearPath(walls, z0, z0 + length));
        // Pieces join cleanly: nothing lethal at either end.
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
    // No other piece has a goal.
    for (const std::string& name : PieceNames()) {
        auto prefab = Resources::Load<Prefab>("Piles/" + name);
        ASSERT_TRUE(prefab);
        const bool hasGoal = std::ranges::any_of(
            CollidersOf(*prefab->root()),
            [](const Collider* c) { return c->gameObject()->layer() == GameLayers::Goal; });
        EXPECT_EQ(hasGoal, name == "goal") << name;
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
        const std::vector<float> starts = world.Lay(gate.stages());
        ASSERT_FALSE(starts.empty());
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
        // Some way through every wall up to the goal.
        EXPECT_TRUE(HasClearPath(ColliderBoxes(GameLayers::Obstacle), 0.f, goalZ));
        if (gate.id() == 1) {
            // The first gate teaches steering without punishing it: nothing lethal anywhere.
            EXPECT_TRUE(ColliderBoxes(GameLayers::Obstacle).empty());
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

        // What survived the load, and the component types on those survivors' roots.
        Scene& kept = game.runtime().scenes().dontDestroyOnLoadScene();
        std::set<std::string> singletonTypes = {"Camera", "AudioListener"};
        for (size_t i = 0; i < kept.rootCount(); ++i) {
            for (const auto& c : kept.root(i)->components()) {
                if (dynamic_cast<const Transform*>(c.get()) == nullptr) {
                    singletonTypes.insert(ComponentRegistry::Instance().NameOf(*c));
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
    }
    EXPECT_NE(fogs.front(), fogs.back()) << "two different worlds";
}

}  // namespace
