// The boot order, with the UI manager and the controller present at once or appearing frames
// later.
#include <gtest/gtest.h>

#include "Quorvel.Utils/RealTimeTimer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/boot/SimpleUILoader.h"
#include "game/gaming/GameController.h"
#include "tests/game/boot/BootFixture.h"

using namespace Quorvel::Tobrivanto;
using Lines = std::vector<std::string>;
using BootTests::BootLines;

namespace {

// Drives the boot one frame at a time and checks which lines it logs, in what order and on which
// frame. Scenes are written as JSON, and leaving an object out of the first scene makes the boot
// wait until a test adds it. A fake UI manager is plugged in through hooks and records the calls
// it receives, while the fixture notes the frame on which each log line first appeared. Hooks must
// be set before the scene loads, because the boot object starts working during the load.
const char* kControllerObjects = R"(
    {"name": "GameController", "components": [{"type": "GameController",
      "m_RoleRegion": "/RoleRegion", "m_UIController": "/TouchSurface"}]},
    {"name": "RoleRegion", "components": [{"type": "RoleRegion"}]},
    {"name": "TouchSurface", "components": [{"type": "UIController"}]})";

/// Stands in for the UI manager: its object is looked up by name, and the boot's calls on it
/// are noted with their frames.
struct FakeUIManager {
    // Each call with the frame it came on, in order of arrival.
    std::vector<std::pair<std::string, int64_t>> calls;
    // Init hands over ownership, so the loader lives as long as the fake.
    std::unique_ptr<SimpleUILoader> loader;

    // The first hook returns null until an object named UIManager exists, which is what keeps the
    // boot waiting. The other two capture this, so the fake must stay alive and in place while
    // frames run.
    GameMain::UIManagerHooks Hooks() {
        return {[] { return Engine::Runtime::Get().scenes().Find("UIManager"); },
                [this](std::unique_ptr<SimpleUILoader> l) {
                    loader = std::move(l);
                    calls.emplace_back("Init", Engine::Time::frameCount());
                },
                [this](const std::string& window) {
                    calls.emplace_back("ShowWindow " + window, Engine::Time::frameCount());
                }};
    }
};

// Logged while the scene loads, before any frame has run.
const Lines kAwake{"analytics started", "AdManager.InitAds", "utility service started"};
// Logged on the first frame, whether or not the UI manager and the controller are there yet.
const Lines kFirstSteps{"time scale 1", "SoundManager.Init", "QuestManager.Init",
                        "ItemManager.Init", "UserDataManager.Init"};

Lines Join(std::initializer_list<Lines> parts) {
    Lines out;
    for (const Lines& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

using BootOrderTest = BootTests::BootFixture;

TEST_F(BootOrderTest, EverythingPresentOnTheFirstFrameBootsInThatFrameThenWaitsThreeSeconds) {
    FakeUIManager ui;
    GameMain::SetUIManagerHooks(ui.Hooks());
    assets.Write("Scenes/Boot.json", std::string(R"({"objects": [{"name": "GameMain",
        "components": [{"type": "GameMain"}]}, {"name": "UIManager"},)") +
                                         kControllerObjects + "]}");
    // Starting from 0 proves that the boot itself sets the scale to 1, since a scale that was
    // already 1 would pass unnoticed.
    Engine::Time::SetTimeScale(0.f);
    ASSERT_TRUE(host.runtime().scenes().LoadSceneNow("Boot"));
    // The load logs lines without going through Frames, so they are noted by hand here. Otherwise
    // they would be recorded as belonging to frame 1.
    NoteLines();
    // The services start when the boot object is created, before any frame.
    EXPECT_EQ(BootLines(), kAwake);

    Frames(1);
    EXPECT_EQ(Engine::Time::timeScale(), 1.f);
    const int heroId = UserDataManager::instance().mLocalHeroData.mUsedHeroId;
    EXPECT_EQ(heroId, 1);  // the first free hero on a first start
    const Lines booted =
        Join({kAwake,
              kFirstSteps,
              {"UIManager.Init", "UIManager.ShowWindow MainUIWindow", "GameController.SetRole 1"}});
    EXPECT_EQ(BootLines(), booted);
    EXPECT_EQ(ui.calls, (std::vector<std::pair<std::string, int64_t>>{
                            {"Init", 1}, {"ShowWindow MainUIWindow", 1}}));
    EXPECT_NE(ui.loader, nullptr);
    Engine::GameObject* manager = host.runtime().scenes().Find("UIManager");
    // The boot has moved the manager out of the loaded scene, so later scene loads leave it alone.
    EXPECT_EQ(manager->scene(), &host.runtime().scenes().dontDestroyOnLoadScene());

    // The wait ends near frame 181, so 200 more frames reach the end of the boot with about 20 to
    // spare.
    Frames(200);
    EXPECT_EQ(BootLines(), Join({booted, {"RealTimeTimer.Register 1", "boot done"}}));
    // 3 s of game time at 60 frames a second.
    EXPECT_NEAR(FrameOf("RealTimeTimer.Register 1") - FrameOf("GameController.SetRole 1"), 180, 1);
    // The last step's real-time timer is pending, then fires after a second.
    EXPECT_TRUE(Quorvel::Utils::RealTimeTimer::GetInstance()->enabled());
    // About 20 frames of the timer's second have passed by now, and 61 more carry it beyond 60.
    Frames(61);
    EXPECT_FALSE(Quorvel::Utils::RealTimeTimer::GetInstance()->enabled());
    auto* main = host.runtime().scenes().Find("GameMain")->GetComponent<GameMain>();
    EXPECT_TRUE(main->booted());
    EXPECT_EQ(main->gameObject()->scene(), &host.runtime().scenes().dontDestroyOnLoadScene());
}

TEST_F(BootOrderTest, TheBootWaitsFrameByFrameForTheUIManagerAndThenForTheController) {
    FakeUIManager ui;
    GameMain::SetUIManagerHooks(ui.Hooks());
    assets.Write("Scenes/Boot.json", R"({"objects": [{"name": "GameMain",
        "components": [{"type": "GameMain"}]}]})");
    assets.Write("Scenes/Controller.json",
                 std::string(R"({"objects": [)") + kControllerObjects + "]}");
    ASSERT_TRUE(host.runtime().scenes().LoadSceneNow("Boot"));
    Frames(4);
    // Four frames of waiting leave a single waiting line, so it is logged once and not on every
    // frame.
    EXPECT_EQ(BootLines(), Join({kAwake, kFirstSteps, {"waiting for the UI manager"}}));
    EXPECT_TRUE(ui.calls.empty());

    // Created after frame 4, so the boot first finds it on frame 5.
    Engine::GameObject::Create("UIManager");
    Frames(1);
    // Only Init has been called: the window is held back until the controller is there too.
    EXPECT_EQ(ui.calls, (std::vector<std::pair<std::string, int64_t>>{{"Init", 5}}));
    EXPECT_EQ(FrameOf("UIManager.Init"), 5);
    Frames(4);
    EXPECT_EQ(BootLines(), Join({kAwake,
                                 kFirstSteps,
                                 {"waiting for the UI manager", "UIManager.Init",
                                  "waiting for the game controller"}}));

    // The controller arrives with another scene; the boot object and the UI manager stay.
    host.runtime().scenes().LoadSceneNow("Controller");
    // The controller registers itself during the load, before the next frame.
    ASSERT_NE(Gaming::GameController::instance(), nullptr);
    EXPECT_NE(host.runtime().scenes().Find("UIManager"), nullptr);
    Frames(1);
    // Frames so far are 4 + 1 + 4 + 1 = 10, so the boot goes on in the very first frame after the
    // controller arrives, and sets the role in that same frame.
    EXPECT_EQ(FrameOf("UIManager.ShowWindow MainUIWindow"), 10);
    EXPECT_EQ(FrameOf("GameController.SetRole 1"), 10);
    EXPECT_EQ(ui.calls.size(), 2u);
    EXPECT_EQ(ui.calls[1], (std::pair<std::string, int64_t>{"ShowWindow MainUIWindow", 10}));
    // The three-second wait takes about 180 frames, and the other five are a margin.
    Frames(185);
    EXPECT_EQ(BootLines().back(), "boot done");
    EXPECT_EQ(ui.calls.size(), 2u);  // the UI manager was initialised exactly once
}

TEST_F(BootOrderTest, WithoutAUIManagerTheBootGoesOnWithoutOne) {
    // No hooks are set here, and the fixture has cleared any earlier ones. That differs from hooks
    // that find nothing: without hooks the boot logs one line and carries on in the same frame,
    // while with them it waits.
    assets.Write("Scenes/Boot.json", std::string(R"({"objects": [{"name": "GameMain",
        "components": [{"type": "GameMain"}]},)") +
                                         kControllerObjects + "]}");
    ASSERT_TRUE(host.runtime().scenes().LoadSceneNow("Boot"));
    Frames(1);
    EXPECT_EQ(BootLines(), Join({kAwake,
                                 kFirstSteps,
                                 {"this build has no UI manager; the boot goes on without one",
                                  "GameController.SetRole 1"}}));
    Frames(185);
    EXPECT_EQ(BootLines().back(), "boot done");
    // The launch went to the analytics file and the device got its id.
    EXPECT_NE(Engine::FileSystem::ReadData("analytics.jsonl").value_or("").find("\"launch\""),
              std::string::npos);
    EXPECT_TRUE(Engine::FileSystem::ReadData("device_id").has_value());
}

TEST_F(BootOrderTest, BrokenTablesStopTheGameBeforeAnythingStarts) {
    // The record has an id but no name, which is the field the error must report.
    assets.Write("Configs/SkillData.json", R"([{"id": 1}])");
    assets.Write("Scenes/Boot.json", R"({"objects": [{"name": "GameMain",
        "components": [{"type": "GameMain"}]}]})");
    ASSERT_TRUE(host.runtime().scenes().LoadSceneNow("Boot"));
    // The extra frames give a boot that wrongly carried on the chance to log more lines.
    Frames(3);
    EXPECT_TRUE(host.runtime().quitRequested());
    const Lines lines = BootLines();
    // The error is the only boot line, so not even the services that normally start during the
    // load were started.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Configs/SkillData: record 0 (id 1): field 'name': missing"),
              std::string::npos)
        << lines[0];
    EXPECT_TRUE(Engine::Log::CapturedContains("cannot be used", Engine::LogLevel::Critical));
    // A normal boot writes the launch event to this file, so its absence confirms that analytics
    // never started.
    EXPECT_FALSE(Engine::FileSystem::ReadData("analytics.jsonl").has_value());
}

}  // namespace
