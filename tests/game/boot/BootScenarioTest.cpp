// The real game booted headless and played the way a player does: a touch on the game view
// starts a run, the run ticks, and leaving it brings the controller back to rest.
#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/render/Camera.h"
#include "game/gaming/GameController.h"
#include "game/sound/SoundManager.h"
#include "tests/game/boot/BootFixture.h"
#include "tests/support/GameHarness.h"

using namespace Quorvel::Tobrivanto;
using namespace Quorvel::Tobrivanto::Gaming;

namespace {

class BootScenarioTest : public ::testing::Test {
protected:
    BootScenarioTest() { BootTests::ResetGameState(); }
    ~BootScenarioTest() override { BootTests::ResetGameState(); }
};

TEST_F(BootScenarioTest, ATouchOnTheGameViewStartsARunThatStopAndClearAbandons) {
    TestSupport::GameHarness game;
    ASSERT_TRUE(game.booted());
    // The touch surface lies under the UI: wait until the main window's loading mask is gone.
    game.Seconds(0.5);
    GameController* controller = GameController::instance();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->GameState(), eGameState::None);
    EXPECT_EQ(controller->m_MainCamera.Get(), Engine::Camera::main());
    EXPECT_NE(controller->m_MainCamera.Get(), nullptr);

    std::vector<std::string> steps;
    int starts = 0;
    std::vector<bool> ends;
    controller->SetLoopProbe([&](const char* s) { steps.emplace_back(s); });
    controller->onGameStart.Add([&] { ++starts; });
    controller->onGameEnd.Add([&](bool win) { ends.push_back(win); });

    EXPECT_FALSE(SoundManager::instance().IsPlaying(SoundManager::instance().currentMusicId()));
    Engine::Animation* camera = controller->m_CameraAnimation.Get();
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(camera->IsPlaying("Ready"));
    game.Tap(game.screenSize() * 0.5f);
    EXPECT_EQ(controller->GameState(), eGameState::Playing);
    EXPECT_EQ(starts, 1);
    // The run's music starts with the run, through the sound manager and the boot's loader.
    EXPECT_TRUE(SoundManager::instance().IsPlaying(SoundManager::instance().currentMusicId()));
    // The camera moves to the run's framing.
    EXPECT_TRUE(camera->IsPlaying("ReadyToGame"));
    ASSERT_GE(steps.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(steps.begin(), steps.begin() + 5),
              (std::vector<std::string>{"rptStage.onStart", "Role.Run", "PlayMusic", "onGameStart",
                                        "CrossFadeCamera"}));
    steps.clear();
    game.Seconds(1.0);
    int flushes = 0, moves = 0;
    for (const auto& s : steps) {
        flushes += s == "FlushEndlessGate";
        moves += s == "TickMove";
    }
    EXPECT_EQ(flushes, 60);  // every frame
    EXPECT_EQ(moves, 50);    // every physics step
    EXPECT_EQ(controller->GameState(), eGameState::Playing);

    controller->StopAndClear();
    EXPECT_EQ(controller->GameState(), eGameState::None);
    EXPECT_EQ(ends, std::vector<bool>{false});
    steps.clear();
    game.Seconds(0.5);
    EXPECT_TRUE(steps.empty());
}

}  // namespace
