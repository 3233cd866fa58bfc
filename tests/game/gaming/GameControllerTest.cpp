// The controller's state machine and the order of its run loop, driven through the touch
// surface on the virtual clock.
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/configs/GameLayers.h"
#include "tests/game/gaming/ControllerFixture.h"

using namespace Quorvel::Tobrivanto;
using namespace Quorvel::Tobrivanto::Gaming;
using Steps = std::vector<std::string>;

namespace {

// The names one fixed step logs while Playing with no bullet set, in call order. The tests compare
// whole lists, so an added, missing or swapped step fails them.
const Steps kPlayingStep{"RetinuesPursueTick", "RetinuesDismissTick", "AddOnClocks", "TickMove",
                         "AddEnergy"};

// Appends block and then after on each pass, so with kPlayingStep and one trailing name, 3 passes
// give 3 × (5 + 1) = 18 names. Zero passes give an empty list.
Steps Repeat(const Steps& block, int times, const Steps& after = {}) {
    Steps out;
    for (int i = 0; i < times; ++i) {
        out.insert(out.end(), block.begin(), block.end());
        out.insert(out.end(), after.begin(), after.end());
    }
    return out;
}

// Wraps one JSON object in brackets so that it parses as a table of one row, and returns that row.
// The tests hand the row's address to SetDefault, so the table has to outlive the call: the static
// list keeps it until the process ends, and the unique_ptr keeps the table in place when the list
// grows.
const Configs::SkillDataItem& Skill(const char* json) {
    static std::vector<std::unique_ptr<Configs::SkillData>> keep;
    keep.push_back(std::make_unique<Configs::SkillData>(
        Configs::SkillData::Parse(std::string("[") + json + "]", "Configs/SkillData")));
    return keep.back()->items()[0];
}

using ControllerTest = GamingTests::ControllerFixture;

// TakeSteps empties the log as it returns it, so each comparison covers only what happened since
// the previous one.
TEST_F(ControllerTest, ATouchStartsTheRunAndTheLoopTicksInOrderUntilStopAndClear) {
    int starts = 0;
    std::vector<bool> ends;
    controller->onGameStart.Add([&] { ++starts; });
    controller->onGameEnd.Add([&](bool win) { ends.push_back(win); });

    // Nothing ticks before the first touch.
    Step(5);
    EXPECT_EQ(controller->GameState(), eGameState::None);
    EXPECT_EQ(TakeSteps(), Steps{});

    Touch();
    Step();
    EXPECT_EQ(controller->GameState(), eGameState::Playing);
    EXPECT_TRUE(controller->IsPlaying());
    EXPECT_EQ(starts, 1);
    // The fixed step of that frame ran before the input; the touch, then the frame's work.
    EXPECT_EQ(TakeSteps(), (Steps{"rptStage.onStart", "Role.Run", "PlayMusic", "onGameStart",
                                  "CrossFadeCamera", "FlushEndlessGate"}));

    // Each Step here is one frame with one fixed step. FlushEndlessGate belongs to the frame's own
    // work, so it follows the fixed step's names every time.
    Step(3);
    EXPECT_EQ(TakeSteps(), Repeat(kPlayingStep, 3, {"FlushEndlessGate"}));

    // A second touch changes nothing.
    Touch();
    Step();
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(TakeSteps(), Repeat(kPlayingStep, 1, {"FlushEndlessGate"}));

    // Called between frames, so the log holds only the clearing itself. onGameEnd comes last,
    // after the gate, retinues and bullets are gone, and reports false because the run was stopped
    // and not won.
    controller->StopAndClear();
    EXPECT_EQ(controller->GameState(), eGameState::None);
    EXPECT_EQ(ends, std::vector<bool>{false});
    EXPECT_EQ(TakeSteps(),
              (Steps{"ClearGate", "ReturnCrashBullet", "ClearRetinues",
                     "BulletCache.CacheAllActiveBullets", "ResetRoleTrial", "onGameEnd"}));
    // Even FlushEndlessGate is absent now, so the frame's work as well as the fixed step waits for
    // a run.
    Step(3);
    EXPECT_EQ(TakeSteps(), Steps{});

    // The next touch starts a new run.
    Touch();
    Step();
    EXPECT_EQ(starts, 2);
}

TEST_F(ControllerTest, DragsSteerOnlyWhilePlayingWithTimeRunning) {
    // Queues a whole press, move and release before a single frame, then counts the RoleMove
    // entries of that frame. Taking the steps also drops the other names, so one call can't see
    // the moves of another.
    auto drag = [&] {
        host.runtime().input().PointerDown(0, {100.f, 100.f});
        host.runtime().input().PointerMove(0, {140.f, 120.f});
        host.runtime().input().PointerUp(0, {140.f, 120.f});
        Step();
        Steps moves;
        for (const auto& s : TakeSteps()) {
            if (s == "RoleMove") {
                moves.push_back(s);
            }
        }
        return moves.size();
    };
    // The first press starts the run; its own drag already steers.
    EXPECT_EQ(drag(), 1u);
    // The state is still Playing here, so the stopped clock alone has to block the drag. The scale
    // is put back to 1 before the state is changed, which keeps the two conditions apart.
    Engine::Time::SetTimeScale(0.f);
    EXPECT_EQ(drag(), 0u);
    Engine::Time::SetTimeScale(1.f);
    EXPECT_EQ(drag(), 1u);
    access().SetState(eGameState::PendingFailed);
    EXPECT_EQ(drag(), 0u);
}

// State and speed are set directly, so the braking starts from known values without running a gate
// to its goal.
TEST_F(ControllerTest, AfterTheGoalTheHeroBrakesWithoutRunningAndWinsOnTheStepItStops) {
    // A speed factor of 1 lets the expected coasting be written as plain speed × time.
    const auto& base = Skill(R"({"id": 101, "name": "", "duration": 0, "role_effect": "",
        "scene_effect": "", "speed_factor": 1, "role_scale": 1, "hurt_free": 0,
        "bullet": "", "bullet_speed": 60, "bullet_lifetime": 1, "bullet_interval": 0.25,
        "crash_bullet": "", "magnetic": 0, "icon": ""})");
    access().skill().SetDefault(&base);
    Touch();
    Step();
    access().SetState(eGameState::Finished);
    access().speed() = 5.f;
    // Drops the names logged by the start of the run, leaving only the braking steps to compare.
    TakeSteps();
    const float distance = controller->RunDistance();
    const float regionZ = controller->m_RoleRegion->position().z;

    // 100 units/s² from 5 stops in 0.05 s: on the third step of 0.02 s.
    Step(4);
    // While braking, TickMove comes before RetinuesPursueTick, the reverse of their order in
    // kPlayingStep.
    const Steps braking{"TickMove", "RetinuesPursueTick"};
    Steps expected = Repeat(braking, 2, {"RetinuesDismissTick"});
    // The third step ends the braking: the win music and camera change fall between the pursue and
    // dismiss ticks. The fourth has no TickMove any more, and the retinues format instead of
    // pursuing.
    expected.insert(expected.end(),
                    {"TickMove", "RetinuesPursueTick", "PlayWin", "CrossFadeCamera",
                     "RetinuesDismissTick", "RetinuesFormatTick", "RetinuesDismissTick"});
    EXPECT_EQ(TakeSteps(), expected);
    // Exact equality holds because the last step clamps: 1 − 100 × 0.02 would be −1.
    EXPECT_EQ(access().speed(), 0.f);
    // Travel after the goal moves the region but is not added to the run distance.
    EXPECT_EQ(controller->RunDistance(), distance);
    // The hero's region still coasted: speeds 3, 1 and 0 over the three steps.
    EXPECT_NEAR(controller->m_RoleRegion->position().z - regionZ, (3.f + 1.f) * 0.02f, 1e-5f);
}

// The factor raises the target speed and then scales the movement as well, so a base speed of 10
// with factor 1.5 ends at 15 × 1.5 = 22.5 units/s over the ground.
TEST_F(ControllerTest, TheRegionRunsAtTheSpeedFactorTwiceAndAcceleratesAtTwenty) {
    const auto& base = Skill(R"({"id": 101, "name": "", "duration": 0, "role_effect": "",
        "scene_effect": "", "speed_factor": 1.5, "role_scale": 1, "hurt_free": 0,
        "bullet": "", "bullet_speed": 60, "bullet_lifetime": 1, "bullet_interval": 0.25,
        "crash_bullet": "", "magnetic": 0, "icon": ""})");
    access().skill().SetDefault(&base);
    access().defaultRoleSpeed() = 10.f;
    Touch();
    Step();  // the touch frame's step ran before the touch
    EXPECT_EQ(controller->RunDistance(), 0.f);

    // Target 10 × 1.5 = 15, reached after 0.75 s at 20 units/s².
    float expected = 0.f;
    // A small model of the run: speed is raised first and the new speed moves the region. The
    // first step gives 0.4 units/s and 0.4 × 1.5 × 0.02 = 0.012 units. The cap is reached on step
    // 38, as 15 / 0.4 = 37.5, so the remaining 22 steps check steady running.
    float speed = 0.f;
    for (int i = 0; i < 60; ++i) {
        Step();
        speed = std::min(15.f, speed + 0.02f * 20.f);
        expected += speed * 1.5f * 0.02f;
        ASSERT_FLOAT_EQ(access().speed(), speed) << i;
    }
    EXPECT_NEAR(controller->RunDistance(), expected, 1e-3f);
    EXPECT_NEAR(controller->m_RoleRegion->position().z, expected, 1e-3f);
}

TEST_F(ControllerTest, VolleysFollowTheIntervalAndCarryTheSurplus) {
    const auto& base = Skill(R"({"id": 101, "name": "", "duration": 0, "role_effect": "",
        "scene_effect": "", "speed_factor": 1, "role_scale": 1, "hurt_free": 0,
        "bullet": "single", "bullet_speed": 60, "bullet_lifetime": 1, "bullet_interval": 0.25,
        "crash_bullet": "", "magnetic": 0, "icon": ""})");
    access().skill().SetDefault(&base);
    // The skill row holds a bare name; the property's live default adds the folder in front.
    EXPECT_EQ(access().bullet().value(), std::optional<std::string>("Bullets/single"));
    Touch();
    Step();
    TakeSteps();
    // Counts the volleys since the previous call, because TakeSteps empties the log.
    auto volleys = [&] {
        int n = 0;
        for (const auto& s : TakeSteps()) {
            n += s == "FireVolley";
        }
        return n;
    };
    // 0.25 s at 0.02 s a step: the 13th step (0.26 s) fires and keeps 0.01 s.
    Step(12);
    EXPECT_EQ(volleys(), 0);
    Step();
    EXPECT_EQ(volleys(), 1);
    EXPECT_NEAR(access().bulletTimer(), 0.01f, 1e-5f);
    // The next interval starts from the carried 0.01 s (12 steps, give or take rounding).
    Step(11);
    EXPECT_EQ(volleys(), 0);
    Step(2);
    EXPECT_EQ(volleys(), 1);

    // An empty bullet stops firing and the timer stands still.
    access().bullet().Set(std::string(), 1.f, std::nullopt, std::nullopt);
    const float timer = access().bulletTimer();
    Step(20);
    EXPECT_EQ(volleys(), 0);
    EXPECT_EQ(access().bulletTimer(), timer);
}

// A null value means not hurt-free, an empty string means hurt-free without a crash bullet, and a
// path names the bullet to fetch. The swap happens on the step after the value changes, not inside
// Set.
TEST_F(ControllerTest, TheCrashBulletFollowsTheHurtFreeValueWithNullAndEmptyApart) {
    Touch();
    Step();
    TakeSteps();
    auto crashSteps = [&] {
        Steps out;
        for (const auto& s : TakeSteps()) {
            if (s == "ReturnCrashBullet" || s == "FetchCrashBullet") {
                out.push_back(s);
            }
        }
        return out;
    };
    Step(2);
    EXPECT_EQ(crashSteps(), Steps{});
    // Ten seconds is far longer than the few steps that follow, so no change below comes from the
    // add-on running out.
    access().hurtFree().Set(std::string("Bullets/crash"), 10.f, std::nullopt, std::nullopt);
    Step();
    EXPECT_EQ(crashSteps(), (Steps{"ReturnCrashBullet", "FetchCrashBullet"}));
    Step(2);
    EXPECT_EQ(crashSteps(), Steps{});
    access().hurtFree().Set(std::string(), 10.f, std::nullopt, std::nullopt);
    Step();
    EXPECT_EQ(crashSteps(), Steps{"ReturnCrashBullet"});
    // The value goes from empty back to the null default. That counts as a change, so a return is
    // logged although no bullet was fetched since the last one.
    access().hurtFree().ClearAddOn();
    Step();
    EXPECT_EQ(crashSteps(), Steps{"ReturnCrashBullet"});
}

// The region and its triggers exist before any touch, after a single frame.
TEST_F(ControllerTest, HelperTriggersHangUnderTheRegionAndEverythingSurvivesSceneLoads) {
    Step();
    auto* region = controller->m_RoleRegion.Get();
    ASSERT_NE(region, nullptr);
    Engine::Transform* counter = region->transform()->Find("Counter");
    Engine::Transform* collector = region->transform()->Find("Collector");
    ASSERT_NE(counter, nullptr);
    ASSERT_NE(collector, nullptr);
    EXPECT_EQ(counter->gameObject()->layer(), GameLayers::Statistics);
    EXPECT_EQ(collector->gameObject()->layer(), GameLayers::Statistics);
    EXPECT_EQ(counter->localPosition(), Engine::Vectors::zero);
    EXPECT_EQ(collector->localPosition(), Engine::Vector3(0.f, 0.f, -10.f));
    EXPECT_EQ(collector->localScale(), Engine::Vectors::one);
    auto* sheet = counter->gameObject()->GetComponent<Engine::BoxCollider>();
    auto* wall = collector->gameObject()->GetComponent<Engine::BoxCollider>();
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(wall, nullptr);
    EXPECT_TRUE(sheet->isTrigger() && wall->isTrigger());
    // A thin level sheet one unit below the region, 800 by 800, while the wall is a thin upright
    // plane 400 wide and 100 high, set 10 units behind.
    EXPECT_EQ(sheet->center(), Engine::Vector3(0.f, -1.f, 0.f));
    EXPECT_EQ(sheet->size(), Engine::Vector3(800.f, 0.1f, 800.f));
    EXPECT_EQ(wall->center(), Engine::Vectors::zero);
    EXPECT_EQ(wall->size(), Engine::Vector3(400.f, 100.f, 0.1f));
    EXPECT_EQ(counter->gameObject()->GetComponent<Engine::Rigidbody>(), nullptr);
    auto* body = collector->gameObject()->GetComponent<Engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->isKinematic());

    ASSERT_TRUE(host.runtime().scenes().LoadSceneNow("Other"));
    EXPECT_EQ(GameController::instance(), controller);
    EXPECT_NE(controller->m_RoleRegion.Get(), nullptr);
    EXPECT_NE(controller->m_RoleRegion->transform()->Find("Collector"), nullptr);
    // The touch surface was part of the scene that went away; the controller lives on.
    EXPECT_EQ(controller->m_UIController.Get(), nullptr);
    // Two more frames have to run with the touch surface gone.
    Step(2);

    // The controller pointer is dead after this call, so the check goes through the static
    // accessor.
    Engine::Runtime::Get().DestroyImmediate(controller->gameObject());
    EXPECT_EQ(GameController::instance(), nullptr);
}

TEST_F(ControllerTest, SceneItemsAndObstaclesAreCounted) {
    // The count is static and outlasts a single controller, so it is reset before counting.
    GameControllerTestAccess::ResetFlyCreatures();
    GameController::StrikeObstacle();
    GameController::StrikeObstacle();
    EXPECT_EQ(GameControllerTestAccess::flyCreatures(), 2);

    // A null item is ignored, which is why the list holds one entry after two calls.
    controller->AddSceneItem(nullptr);
    Engine::GameObject* piece = Engine::GameObject::Create("Piece");
    controller->AddSceneItem(piece);
    ASSERT_EQ(access().gateObjects().size(), 1u);
    EXPECT_EQ(access().gateObjects()[0].Get(), piece);
    EXPECT_EQ(controller->RolePosition(), Engine::Vectors::zero);
}

}  // namespace
