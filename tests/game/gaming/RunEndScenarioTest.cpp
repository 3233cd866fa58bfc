// The end of a run in the real game booted headless, played as a player plays it: a touch
// starts the run, blocks and the goal end it, and the result popups are answered by taps on
// their buttons; adverts are the simulated service's, watched to their end or closed early.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/PublisherUtility.h"
#include "engine/ui/Text.h"
#include "game/data/UserDataManager.h"
#include "game/gaming/Role.h"
#include "tests/game/gaming/RunEndFixture.h"

using namespace Quorvel::Tobrivanto;
using namespace Quorvel::Tobrivanto::Gaming;
using RunEndTests::RunEndGame;

namespace {

class RunEndScenarioTest : public RunEndGame {
protected:
    RunEndScenarioTest() {
        controller->onGameEnd.Add([this](bool win) { ends.push_back(win); });
        controller->SetGate(1);
        game.Frames(1);
    }

    /// A block standing on the track `z` units from the start, in the hero's way.
    void BlockAt(float z) { Place("Stage/Blocks/block", {0.f, 0.5f, z}); }
    /// Runs until the revive offer shows (it freezes game time).
    void RunIntoTheFirstBlock() {
        TouchToStart();
        game.Seconds(0.5);
        ASSERT_EQ(Popups(), std::vector<std::string>{"RevivePopup"});
        ASSERT_EQ(controller->GameState(), eGameState::PendingFailed);
    }
    std::string TextOf(const std::string& popup, const std::string& path) {
        const auto* text = PartComponent<Engine::Text>(popup, path);
        return text ? text->text() : "<none>";
    }

    std::vector<bool> ends;
};

TEST_F(RunEndScenarioTest, ADeclinedReviveLosesTheRunWithoutPayingAndReportsIt) {
    BlockAt(1.1f);
    controller->PickItem(GameConsts::CASH_GOLD_ID, 20, true);
    const int64_t gold = Gold();
    RunIntoTheFirstBlock();
    EXPECT_EQ(Engine::Time::timeScale(), 0.f);
    EXPECT_EQ(access().reviveLeft(), 0);
    EXPECT_TRUE(StageReports().empty()) << "no report while the offer stands";

    // The skip button shows after two seconds of real time, the run frozen meanwhile.
    const float z = controller->RolePosition().z;
    EXPECT_FALSE(Part("RevivePopup", "ButtonNo")->activeSelf());
    game.Seconds(2.1);
    EXPECT_EQ(controller->RolePosition().z, z);
    ASSERT_TRUE(TapPart("RevivePopup", "ButtonNo"));
    EXPECT_EQ(controller->GameState(), eGameState::Failed);
    EXPECT_TRUE(Popups().empty());
    EXPECT_EQ(Engine::Time::timeScale(), 1.f);
    // Every declined revive is followed by an interstitial.
    EXPECT_EQ(Adverts().showing(), Engine::SimulatedAdvertService::Showing::Interstitial);
    EXPECT_EQ(Adverts().placement(), int(AdShowSceneType::InsertDead));

    const auto reports = StageReports();
    ASSERT_EQ(reports.size(), 1u);
    const auto& r = reports[0];
    EXPECT_EQ(r.at("userid"), Engine::PlatformServices::Utility().DeviceId());
    EXPECT_EQ(r.at("mode"), "1");
    EXPECT_EQ(r.at("stage_id"), "1");
    EXPECT_EQ(r.at("first_time"), access().report().first_time ? "1" : "0");
    EXPECT_EQ(r.at("passed"), "0");
    EXPECT_EQ(r.at("state"), "0");
    EXPECT_EQ(r.at("duration"), "0") << "under a second of play; the popup's time is not play";
    EXPECT_EQ(r.at("stage_percentage"),
              std::to_string(int(controller->RunDistance() / controller->GateLength() * 100.f)));
    EXPECT_EQ(r.at("stage_dead"), "1");
    EXPECT_EQ(r.at("stage_buff"), "null");
    EXPECT_FALSE(r.at("uptime").empty());
    EXPECT_FALSE(r.at("newwork").empty());

    // A second later the lose popup; the interstitial above it is closed first.
    game.Seconds(3.1);
    EXPECT_TRUE(Adverts().PressClose());
    game.Frames(2);
    EXPECT_EQ(Popups(), std::vector<std::string>{"LosePopup"});
    EXPECT_TRUE(ends.empty());
    ASSERT_TRUE(TapPart("LosePopup", "ButtonContinue"));
    EXPECT_TRUE(Popups().empty());
    EXPECT_EQ(ends, std::vector<bool>{false});
    EXPECT_EQ(controller->GameState(), eGameState::None);
    EXPECT_EQ(Gold(), gold) << "a lost run pays nothing";
    EXPECT_EQ(GameController::finish_count, 0) << "a lost normal run is not a finished one";
}

TEST_F(RunEndScenarioTest, AnAcceptedReviveResumesTheRunAndTheNextBlockEndsItWithoutAnOffer) {
    BlockAt(1.1f);
    RunIntoTheFirstBlock();
    ASSERT_TRUE(TapPart("RevivePopup", "Panel/ButtonRevive"));
    EXPECT_EQ(Adverts().showing(), Engine::SimulatedAdvertService::Showing::RewardedVideo);
    EXPECT_EQ(Adverts().placement(), int(AdShowSceneType::Revive));
    WatchAdvert();
    EXPECT_EQ(controller->GameState(), eGameState::Playing);
    EXPECT_TRUE(Popups().empty());
    EXPECT_EQ(Engine::Time::timeScale(), 1.f);
    // Hurt-free for a second (less the frames since the advert closed), the hero runs
    // through the first block.
    EXPECT_GT(controller->RoleHurtFreeStatus().timeleft(), 0.8f);
    game.Seconds(0.9);
    EXPECT_EQ(controller->GameState(), eGameState::Playing);
    EXPECT_GT(controller->RolePosition().z, 2.f);
    // The next block ends the run at once: one revive per run.
    game.Seconds(0.2);
    BlockAt(controller->RolePosition().z + 1.1f);
    game.Seconds(0.5);
    EXPECT_EQ(controller->GameState(), eGameState::Failed);
    EXPECT_TRUE(Popups().empty());
    game.Seconds(1.0);
    EXPECT_EQ(controller->GameState(), eGameState::Failed);
    EXPECT_EQ(Popups(), std::vector<std::string>{"LosePopup"});
    const auto reports = StageReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].at("stage_dead"), "2");
    // The ten seconds of the offer and its advert are not play.
    EXPECT_LT(access().report().duration, 4000);
    EXPECT_GT(access().report().duration, 1000);
}

TEST_F(RunEndScenarioTest, AnOfferClosedWithoutAnAnswerIsDeclined) {
    BlockAt(1.1f);
    RunIntoTheFirstBlock();
    ui->ClosePopup("RevivePopup");
    EXPECT_EQ(controller->GameState(), eGameState::Failed);
    EXPECT_EQ(Engine::Time::timeScale(), 1.f);
    EXPECT_EQ(StageReports().size(), 1u);
    game.Seconds(1.1);
    EXPECT_EQ(Popups(), std::vector<std::string>{"LosePopup"});
}

// A won gate: the hero crosses a goal laid just ahead with `followers` freed and `gold`
// picked up, and the win popup has counted them all.
class WinScenarioTest : public RunEndScenarioTest {
protected:
    void Win(int followers, int gold) {
        Place("Piles/goal", {0.f, 0.f, 4.f});
        TouchToStart();
        FreeFollowers(followers);
        controller->PickItem(GameConsts::CASH_GOLD_ID, gold, true);
        game.Seconds(2.0);
        ASSERT_EQ(controller->GameState(), eGameState::Finished);
        EXPECT_TRUE(Popups().empty()) << "the popup waits three seconds after the stop";
        game.Seconds(3.0 + 1.3 + 0.35 * followers);
        ASSERT_EQ(Popups(), std::vector<std::string>{"WinPopup"});
    }
};

TEST_F(WinScenarioTest, AWinPaysTheGoldAndTenPerFollowerOnceAtOnce) {
    Win(7, 35);
    EXPECT_EQ(TextOf("WinPopup", "Counts/RetinueCenter/RetinueCount"), "7");
    EXPECT_EQ(TextOf("WinPopup", "Counts/GoldCenter/GoldCount"), "105");
    EXPECT_EQ(Gold(), 105);
    const auto reports = StageReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].at("passed"), "1");
    EXPECT_EQ(reports[0].at("stage_percentage"), "100");
    EXPECT_EQ(reports[0].at("stage_dead"), "0");

    // Collecting plainly pays nothing more and is followed by an interstitial.
    game.Seconds(1.6);  // the plain button comes back after the threefold offer stood alone
    ASSERT_TRUE(TapPart("WinPopup", "ButtonOK"));
    EXPECT_EQ(Gold(), 105);
    EXPECT_EQ(Adverts().placement(), int(AdShowSceneType::InsertWinAward));
    EXPECT_EQ(ends, std::vector<bool>{true});
    EXPECT_EQ(GameController::finish_count, 1);
    EXPECT_EQ(controller->GameState(), eGameState::None);
}

TEST_F(WinScenarioTest, TheThreefoldRewardPaysTheGoldTwiceMoreOnlyWhenTheAdvertIsWatched) {
    struct Case {
        const char* what;
        bool watch;
        int64_t gold;
    };
    for (const Case& c : {Case{"watched", true, 105 + 210}, Case{"closed early", false, 105}}) {
        SCOPED_TRACE(c.what);
        ends.clear();
        controller->SetGate(1);
        game.Frames(1);
        const int64_t before = Gold();
        Win(7, 35);
        EXPECT_EQ(Gold() - before, 105);
        ASSERT_TRUE(TapPart("WinPopup", "Button3X"));
        // A second press while the advert starts asks for nothing more.
        TapPart("WinPopup", "Button3X");
        EXPECT_EQ(Adverts().placement(), int(AdShowSceneType::MulAward_CrossCoin));
        if (c.watch) {
            WatchAdvert();
        } else {
            EXPECT_TRUE(Adverts().PressClose());
            game.Seconds(0.1);
        }
        EXPECT_EQ(Gold() - before, c.gold);
        EXPECT_TRUE(Popups().empty());
        EXPECT_EQ(ends, std::vector<bool>{true});
    }
}

TEST_F(WinScenarioTest, WithoutFillTheThreefoldButtonLeavesThePopupOpen) {
    Adverts().SetFill(false);
    Win(0, 10);
    ASSERT_TRUE(TapPart("WinPopup", "Button3X"));
    EXPECT_EQ(Popups(), std::vector<std::string>{"WinPopup"});
    EXPECT_TRUE(Engine::Log::CapturedContains("video is not ready"));
    EXPECT_EQ(Gold(), 10);
}

}  // namespace
