// The real game booted headless and played as a player plays it: gate 1 set, a touch on the
// game view, drags; on the virtual clock. Expectations come from the game's own content (the
// gate's course and pieces), so they hold whatever the track looks like.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/anim/TrailRenderer.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "game/configs/GameLayers.h"
#include "game/data/BoundsUtil.h"
#include "game/data/UserDataManager.h"
#include "game/gaming/GameStage.h"
#include "tests/game/gaming/ControllerFixture.h"
#include "tests/support/GameHarness.h"
#include "tests/support/RunCommand.h"

using namespace Quorvel::Tobrivanto;
using namespace Quorvel::Tobrivanto::Gaming;

namespace {

struct Piece {
    std::string name;
    float start = 0.f;
};

// Gate 1's pieces with their starts, read straight from the content.
std::vector<Piece> CourseOf(const Configs::GateDataItem& gate) {
    std::vector<Piece> out;
    float at = 0.f;
    for (const std::string& entry : gate.stages()) {
        char* end = nullptr;
        const float gap = std::strtof(entry.c_str(), &end);
        if (end != entry.c_str() && *end == '\0') {
            at += gap;
            continue;
        }
        const std::string name = entry.substr(0, entry.find('('));
        auto prefab = Engine::Resources::Load<Engine::Prefab>("Piles/" + name);
        EXPECT_TRUE(prefab) << name;
        if (!prefab) {
            continue;
        }
        out.push_back({name, at});
        at += prefab->root()->GetComponent<GameStage>()->m_Length;
    }
    return out;
}

class RunScenarioTest : public ::testing::Test {
protected:
    RunScenarioTest() {
        EXPECT_TRUE(game.booted());
        // The touch surface lies under the UI: the main window's loading mask goes first.
        game.Seconds(0.5);
        controller = GameController::instance();
        EXPECT_NE(controller, nullptr);
        controller->SetLoopProbe([this](const char* s) { wins += std::string(s) == "PlayWin"; });
    }
    ~RunScenarioTest() override { GameConfigs::Reset(); }
    GameControllerTestAccess access() { return GameControllerTestAccess(*controller); }
    Engine::Vector2 Center() { return game.screenSize() * 0.5f; }
    /// Presses at the centre and moves by `delta` in one drag event, leaving the finger down.
    void DragBy(Engine::Vector2 delta) {
        game.PointerDown(Center());
        game.PointerMove(Center() + delta);
        game.PointerUp(Center() + delta);
        game.Frames(1);
    }

    // Tables loaded by earlier tests (their own, written to temporary assets) are dropped
    // before the game boots.
    struct FreshTables {
        FreshTables() { GameConfigs::Reset(); }
    } fresh;
    TestSupport::GameHarness game;
    GameController* controller = nullptr;
    int wins = 0;
};

TEST_F(RunScenarioTest, Gate1RunsFromATouchToTheGoalStreamingPiecesAhead) {
    const Configs::GateDataItem* gate = GameConfigs::instance().GateData().Get(1);
    ASSERT_NE(gate, nullptr);
    const std::vector<Piece> course = CourseOf(*gate);
    ASSERT_FALSE(course.empty());
    // The hero dances the last dance of the table at the goal.
    const auto& actions = GameConfigs::instance().RoleActionData().items();
    ASSERT_FALSE(actions.empty());
    UserDataManager::instance().AddNewHeroAction(actions.back().id());
    UserDataManager::instance().SetUsedHeroAction(actions.back().id());
    controller->SetGate(1);
    game.Frames(1);
    ASSERT_NE(controller->CurrentRole(), nullptr);
    const float speed = controller->CurrentRole()->speed();

    // The gate's length is where its goal stands in the placed track.
    auto goalZ = [&]() -> std::optional<float> {
        std::optional<float> z;
        for (const auto& ref : access().gateObjects()) {
            std::vector<Engine::Collider*> colliders;
            if (ref) {
                ref->GetComponentsInChildren(false, colliders);
            }
            for (Engine::Collider* c : colliders) {
                if (c->gameObject()->layer() == GameLayers::Goal) {
                    z = c->transform()->position().z;
                }
            }
        }
        return z;
    };

    game.Tap(Center());
    ASSERT_EQ(controller->GameState(), eGameState::Playing);
    // Whatever stands on the track, this run goes all the way: the hero is hurt-free ("").
    access().hurtFree().Set(std::string(), 1e6f, std::nullopt, std::nullopt);
    const int gateBefore = UserDataManager::instance().GetCurrentGateId();

    // It speeds up at 20 units/s² towards its speed (times the speed factor: a sprint
    // raises it) and slows at 30, one fixed step a frame of 0.02 s.
    float expected = access().speed();
    std::optional<float> finishedAt;
    bool reachedSpeed = false;
    for (int frame = 0; frame < 60 * 90; ++frame) {
        const float target = speed * access().speedFactor().value();
        game.Frames(1, 0.02);
        if (controller->GameState() != eGameState::Playing) {
            finishedAt = controller->RunDistance();
            break;
        }
        expected = target > expected ? std::min(target, expected + 20.f * 0.02f)
                                     : std::max(target, expected - 30.f * 0.02f);
        if (speed * access().speedFactor().value() != target) {
            // The factor changed within the step (a sprint began or lapsed): start again
            // from what the step did.
            expected = access().speed();
        }
        ASSERT_NEAR(access().speed(), expected, 1e-4f) << "frame " << frame;
        reachedSpeed = reachedSpeed || access().speed() == speed;
        // Pieces appear 300 units ahead of the distance run, and never further.
        const float reach = controller->RunDistance() + 300.f;
        size_t placed = 0, shown = 0;
        for (const Piece& p : course) {
            placed += p.start <= reach;
        }
        for (const auto& ref : access().gateObjects()) {
            shown += ref && ref->GetComponent<GameStage>() != nullptr;
        }
        ASSERT_EQ(shown, placed) << "at " << controller->RunDistance();
    }
    EXPECT_TRUE(reachedSpeed);
    ASSERT_EQ(controller->GameState(), eGameState::Finished);
    ASSERT_TRUE(goalZ().has_value());
    EXPECT_FLOAT_EQ(controller->GateLength(), *goalZ());
    // The hero entered the goal where the gate's length says it is (its trigger's half depth
    // and the hero's radius ahead of it, give or take a step).
    EXPECT_NEAR(*finishedAt, controller->GateLength(), 1.2f);
    EXPECT_EQ(UserDataManager::instance().GetCurrentGateId(), gateBefore + 1);

    // Then it brakes to a stop at 100 units/s², wins once and stands.
    const float distance = controller->RunDistance();
    const int braking = int(std::ceil(access().speed() / 100.f / 0.02f));
    game.Frames(braking - 1, 0.02);
    EXPECT_GT(access().speed(), 0.f);
    EXPECT_EQ(wins, 0);
    game.Frames(2, 0.02);
    EXPECT_EQ(access().speed(), 0.f);
    EXPECT_EQ(wins, 1);
    EXPECT_EQ(controller->RunDistance(), distance);
    const Engine::Vector3 stopped = controller->RolePosition();
    game.Seconds(1.0);
    EXPECT_EQ(controller->RolePosition(), stopped);
    EXPECT_EQ(wins, 1);
    EXPECT_EQ(access().role()->m_Animator->GetCurrentAnimatorStateInfo(0).name,
              actions.back().ani_name().value_or("dance"));
}

TEST_F(RunScenarioTest, DragsFollowTheFingerAndStopExactlyOnTheRegionsLines) {
    controller->SetGate(1);
    game.Tap(Center());
    game.Seconds(1.0);  // the camera has settled in its run framing
    Engine::Camera* camera = controller->m_MainCamera.Get();
    ASSERT_NE(camera, nullptr);
    RoleRegion* region = controller->m_RoleRegion.Get();
    auto offset = [&] { return controller->RolePosition() - region->position(); };

    // A small drag moves the hero's picture with the finger, one to one.
    const Engine::Vector3 before = camera->WorldToScreenPoint(controller->RolePosition());
    DragBy({30.f, 0.f});
    const Engine::Vector3 after = camera->WorldToScreenPoint(controller->RolePosition());
    EXPECT_NEAR(after.x - before.x, 30.f, 0.5f);
    EXPECT_NEAR(after.y - before.y, 0.f, 0.5f);

    struct Case {
        Engine::Vector2 drag;
        float x, z;  // the hero's place in the region afterwards (NaN: any)
    };
    const float nan = std::nanf("");
    const Case cases[] = {
        {{2000.f, 0.f}, 3.5f, nan}, {{-4000.f, 0.f}, -3.5f, nan}, {{0.f, -3000.f}, nan, -4.f},
        {{0.f, 3000.f}, nan, 4.f},  {{0.f, 90000.f}, nan, 4.f},  // far above the horizon: ahead,
                                                                 // never behind the camera
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.drag.x << ", " << c.drag.y);
        game.PointerDown(Center());
        game.PointerMove(Center() + c.drag);
        game.PointerUp(Center() + c.drag);
        // The drag lands in this frame's input phase, after its fixed step.
        game.Frames(1);
        const Engine::Vector3 at = controller->RolePosition();
        const Engine::Vector3 r = region->position();
        if (!std::isnan(c.x)) {
            EXPECT_EQ(at.x, r.x - 3.5f + (c.x > 0 ? 7.f : 0.f));
        }
        if (!std::isnan(c.z)) {
            EXPECT_EQ(at.z, r.z - 4.f + (c.z > 0 ? 8.f : 0.f));
        }
    }
    // At time scale 0 (paused, a popup freezing the game) drags do nothing.
    const Engine::Vector3 held = offset();
    Engine::Time::SetTimeScale(0.f);
    DragBy({-300.f, -200.f});
    EXPECT_EQ(offset(), held);
    Engine::Time::SetTimeScale(1.f);
    DragBy({-300.f, -200.f});
    EXPECT_NE(offset(), held);
}

// Every hero of the table, chosen as a player chooses it, starts a run on gate 1 that plays:
// the hero runs at its own speed with its own skill, fires volleys and does not fall in the
// first seconds of the easiest gate.
TEST_F(RunScenarioTest, EveryHeroChosenStartsARunThatPlaysWithItsOwnSkill) {
    UserDataManager& data = UserDataManager::instance();
    int volleys = 0;
    controller->SetLoopProbe([&](const char* s) { volleys += std::string(s) == "FireVolley"; });
    for (const auto& hero : GameConfigs::instance().RoleData().items()) {
        SCOPED_TRACE(hero.name().value_or("(null)"));
        data.AddNewHero(hero.id());
        data.SetUsedHero(hero.id());
        ASSERT_EQ(controller->CurrentRole()->id(), hero.id());
        const Configs::SkillDataItem* skill = GameConfigs::instance().SkillData().Get(hero.skill());
        ASSERT_NE(skill, nullptr);
        controller->SetGate(1);
        game.Frames(1);
        EXPECT_EQ(access().role()->gameObject()->name(), *hero.model());
        EXPECT_EQ(access().roleScale().value(), skill->role_scale());
        EXPECT_EQ(access().magnetic().value(), skill->magnetic());
        volleys = 0;
        game.Tap(Center());
        ASSERT_EQ(controller->GameState(), eGameState::Playing);
        game.Frames(150, 0.02);  // 3 s
        EXPECT_EQ(controller->GameState(), eGameState::Playing);
        EXPECT_GT(controller->RunDistance(), hero.speed() * skill->speed_factor() * 2.f);
        EXPECT_GE(volleys, int(2.5f / skill->bullet_interval()));
        controller->StopAndClear();
        game.Frames(1);
    }
}

TEST_F(RunScenarioTest, ChoosingAHeroOrAnActionInThePlayersDataReachesTheTrack) {
    ASSERT_NE(controller->CurrentRole(), nullptr);
    UserDataManager& data = UserDataManager::instance();
    const auto& heroes = GameConfigs::instance().RoleData().items();
    ASSERT_GE(heroes.size(), 2u);
    const int32_t other = heroes[1].id();
    ASSERT_NE(controller->CurrentRole()->id(), other);
    data.AddNewHero(other);
    data.SetUsedHero(other);
    EXPECT_EQ(controller->CurrentRole()->id(), other);
    ASSERT_NE(access().role(), nullptr);
    EXPECT_EQ(access().role()->gameObject()->name(), *heroes[1].model());

    // Waiting at the start, the hero dances the chosen action.
    for (const auto& action : GameConfigs::instance().RoleActionData().items()) {
        SCOPED_TRACE(action.id());
        data.AddNewHeroAction(action.id());
        data.SetUsedHeroAction(action.id());
        controller->SetGate(1);
        const std::string dance =
            action.ani_name() && !action.ani_name()->empty() ? *action.ani_name() : "dance";
        EXPECT_EQ(access().role()->m_Animator->GetCurrentAnimatorStateInfo(0).name, dance);
    }

    // Once the controller is gone, choosing a hero reaches nothing (and breaks nothing).
    Engine::Runtime::Get().DestroyImmediate(controller->gameObject());
    data.AddNewHero(heroes[0].id());
    data.SetUsedHero(heroes[0].id());
    EXPECT_EQ(GameController::instance(), nullptr);
}

// Every hero of the table is a model the run can use: a Role with its animator's states (the
// run, the sprint, the dances of every action, the loss), trails, a death effect made of
// particles, and a trigger on layer Role with a kinematic body.
TEST(HeroContentTest, EveryHeroHasWhatTheRunPlays) {
    TestSupport::GameHarness game;
    std::vector<std::string> states{"run", "run_fast", "dance", "lose"};
    for (const auto& action : GameConfigs::instance().RoleActionData().items()) {
        if (action.ani_name() && !action.ani_name()->empty()) {
            states.push_back(*action.ani_name());
        }
    }
    for (const auto& hero : GameConfigs::instance().RoleData().items()) {
        SCOPED_TRACE(hero.model().value_or("(null)"));
        auto model =
            Engine::Resources::Load<Engine::Prefab>("character/" + hero.model().value_or(""));
        ASSERT_TRUE(model);
        const Engine::GameObject* root = model->root();
        const Role* role = root->GetComponent<Role>();
        ASSERT_NE(role, nullptr);
        EXPECT_EQ(root->layer(), GameLayers::Role);
        const Engine::Collider* trigger = root->GetComponent<Engine::Collider>();
        ASSERT_NE(trigger, nullptr);
        EXPECT_TRUE(trigger->isTrigger());
        const Engine::Rigidbody* body = root->GetComponent<Engine::Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->isKinematic());
        ASSERT_NE(role->m_Animator.Get(), nullptr);
        for (const std::string& state : states) {
            EXPECT_TRUE(role->m_Animator->HasState(0, state)) << state;
        }
        ASSERT_FALSE(role->m_Trails.empty());
        for (const auto& trail : role->m_Trails) {
            ASSERT_TRUE(trail);
            EXPECT_NE(trail->GetComponent<Engine::TrailRenderer>(), nullptr);
        }
        ASSERT_TRUE(role->m_DeadEffect);
        EXPECT_NE(role->m_DeadEffect->root()->GetComponentInChildren<Engine::ParticleSystem>(true),
                  nullptr);
        // About 1.6-1.8 tall (with what sticks out of the head), standing on its origin.
        Engine::GameObject* shown = Engine::Instantiate(*model);
        // The boot goes on meanwhile and may change scenes: the model must outlive that.
        Engine::DontDestroyOnLoad(shown);
        game.Frames(1);
        const Engine::Bounds b = BoundsUtil::GetBounds(shown);
        EXPECT_NEAR(b.min().y, 0.f, 0.05f);
        EXPECT_GT(b.max().y, 1.55f);
        EXPECT_LT(b.max().y, 1.95f);
        Engine::DestroyImmediate(shown);
    }
    GameConfigs::Reset();
}

// `tobrivanto --gate 1 --seconds 4 --screenshot run.png --screenshot-at 3` on the offscreen
// driver: the hero running on the lit, themed track. The picture is kept under artifacts/.
TEST(RunScreenshotTest, TheGateFlagStartsARunThatThePictureShows) {
    const std::filesystem::path dir = std::filesystem::path(TOBRIVANTO_BINARY_DIR) / "artifacts";
    std::filesystem::create_directories(dir);
    const std::string picture = (dir / "run-gate1.png").string();
    std::filesystem::remove(picture);
    TestSupport::TempDataDir data;
    const std::string cmd = "SDL_VIDEODRIVER=offscreen " + std::string(TOBRIVANTO_EXE) +
                            " --headless --gate 1 --seconds 4 --screenshot " + picture +
                            " --screenshot-at 3 --data-dir " + data.dir();
    const TestSupport::CommandResult run = TestSupport::RunCommand(cmd);
    const std::string& output = run.output;
    ASSERT_EQ(run.exitCode, 0) << output;
    EXPECT_NE(output.find("GameMain: GameController.SetGate 1 and a run started"),
              std::string::npos)
        << output;

    std::ifstream in(picture, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::optional<Engine::Image> image = Engine::DecodeImage(bytes.str());
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(image->width, 720);
    ASSERT_EQ(image->height, 1280);
    auto luma = [](Engine::Color32 c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; };
    // The hero (royal blue jacket, dark trousers) stands out of the middle of the track.
    int hero = 0;
    for (int y = 300; y < 700; ++y) {
        for (int x = 260; x < 460; ++x) {
            const Engine::Color32 c = image->PixelFromBottom(x, y);
            hero += c.b > 150 && c.r < 90 && c.g < 130;
        }
    }
    EXPECT_GT(hero, 400);
    // The track in front of the camera is lit in the gate's theme (a light blue).
    const Engine::Color32 floor = image->PixelFromBottom(200, 150);
    EXPECT_GT(floor.b, floor.r);
    EXPECT_GT(luma(floor), 120.f);
    // Far ahead lies the lit scene under its sky, not the clear colour.
    const Engine::Color32 sky = image->PixelFromBottom(360, 1270);
    EXPECT_GT(luma(sky), 150.f);
}

}  // namespace
