// The rest of the run's end in the booted game: paying the pick-ups, the endless result, the
// follow-up offers after finished runs and the hero trial they lead to, and the stage
// report's clock and text.
#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "game/data/UserDataManager.h"
#include "game/gaming/Role.h"
#include "game/gaming/RptStage.h"
#include "tests/game/gaming/RunEndFixture.h"

using namespace Quorvel::Tobrivanto;
using namespace Quorvel::Tobrivanto::Gaming;
using RunEndTests::RunEndGame;

namespace {

constexpr int32_t kGold = GameConsts::CASH_GOLD_ID;
constexpr int32_t kHeart = 10002;
constexpr int32_t kTrialHero = 2;  // the fixture owns every other hero of category Free

// The base fixture has booted the game before this constructor body runs, so the controller and
// the managers can be used here. Two listeners append to `ends` and `payments` for the whole test,
// so a test clears a list before the step it wants to measure.
class RunEndOffersTest : public RunEndGame {
protected:
    RunEndOffersTest() {
        // One free hero left to try, so the offer is known.
        for (const Configs::RoleDataItem& role : GameConfigs::instance().RoleData().items()) {
            if (role.category() == Configs::RoleDataItem::CategoryType::Free &&
                role.id() != kTrialHero) {
                UserDataManager::instance().AddNewHero(role.id());
            }
        }
        controller->onGameEnd.Add([this](bool win) { ends.push_back(win); });
        ItemManager::instance().onItemAmountChanged().Add(
            [this](int32_t id, int64_t change) { payments.emplace_back(id, change); });
    }
    // A missing part gives a text that no expectation uses, so the comparison fails with a
    // readable message and no null pointer is followed.
    std::string TextOf(const std::string& popup, const std::string& path) {
        const auto* text = PartComponent<Engine::Text>(popup, path);
        return text ? text->text() : "<none>";
    }
    /// The name of the hero model shown under the popup's model root; empty for none.
    std::string ShownHeroModel(const std::string& popup) {
        Engine::GameObject* root = Part(popup, "ModelRoot");
        // Exactly one child is required: a second model left beside the offered one gives the
        // empty name too, and the caller's comparison fails.
        if (root == nullptr || root->transform()->childCount() != 1) {
            return {};
        }
        Engine::GameObject* model = root->transform()->GetChild(0)->gameObject();
        return model->GetComponent<Role>() ? model->name() : std::string();
    }
    /// The lottery was opened: it is on top, or it could not be loaded and closed at once.
    /// Closes it, so what lies below shows.
    bool LotteryOffered() {
        // The list runs bottom first, so back() is the topmost popup. Closing the lottery changes
        // what Popups() returns, so callers ask this before they check what else is open.
        const std::vector<std::string> open = Popups();
        if (!open.empty() && open.back() == "LotteryPopup") {
            ui->ClosePopup("LotteryPopup");
            return true;
        }
        // The captured log keeps earlier errors, so this answer holds for one run only if the
        // caller cleared the log just before ending that run.
        return Engine::Log::CapturedContains("Fail to load popup 'LotteryPopup' !",
                                             Engine::LogLevel::Error);
    }

    std::vector<bool> ends;
    std::vector<std::pair<int32_t, int64_t>> payments;
};

TEST_F(RunEndOffersTest, FetchRewardPaysGoldTimesOverAndOtherItemsOnlyOnce) {
    struct Case {
        int32_t times;
        bool clear;
        std::vector<std::pair<int32_t, int64_t>> paid;
    };
    // With 30 gold and 2 hearts picked up, times 1 pays both, times 2 pays 2 * 30 = 60 gold and no
    // hearts, and times 0 pays nothing. The tally stays filled until a call passes clear.
    const Case cases[] = {
        {1, false, {{kGold, 30}, {kHeart, 2}}},
        {2, false, {{kGold, 60}}},
        {0, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.times);
        // Refilled for each case so that they start alike. The entry with amount 0 must cause no
        // payment at all, not a payment of 0.
        access().picked() = {{kGold, 30}, {kHeart, 2}, {10001, 0}};
        payments.clear();
        access().FetchReward(c.times, c.clear);
        // The tally is an unordered map, so the order of payments is not fixed; sorting by item id
        // makes the lists comparable.
        std::sort(payments.begin(), payments.end());
        EXPECT_EQ(payments, c.paid);
        EXPECT_EQ(access().picked().empty(), c.clear);
    }
    // The balance adds up over the cases: 30 + 60 + 0. The hearts come from the first case alone.
    // The stored preference must already hold the same total.
    EXPECT_EQ(Gold(), 90);
    EXPECT_EQ(ItemManager::instance().GetItemAmount(kHeart), 2);
    EXPECT_NE(Engine::PlayerPrefs::GetString("user_items").find(R"({"id":10000,"n":90})"),
              std::string::npos);
}

TEST_F(RunEndOffersTest, AnEndlessRunScoresItsDistanceAndPaysTheDistanceBonusOnce) {
    access().ForgetGate();
    access().SetState(eGameState::Playing);
    // With no revive left, FailRun goes straight to Failed and does not wait on a revive offer.
    access().reviveLeft() = 0;
    // The half metre tells the two texts apart: the report keeps 250.5 while the popup's score
    // drops the fraction.
    access().runDistance() = 250.5f;
    controller->PickItem(kGold, 10, false);
    std::vector<std::string> steps;
    // The probe holds a reference to the local `steps`, so it is taken out again before the test
    // returns.
    controller->SetLoopProbe([&](const char* s) { steps.push_back(s); });
    access().FailRun();
    EXPECT_EQ(controller->GameState(), eGameState::Failed);
    EXPECT_EQ(access().report().stage_dead, 1);
    EXPECT_EQ(access().StagePercentage(), "250.5");
    game.Seconds(1.1);
    ASSERT_EQ(Popups(), std::vector<std::string>{"EndlessRewardPopup"});
    EXPECT_EQ(TextOf("EndlessRewardPopup", "Panel/Score"), "SCORE : 250");
    EXPECT_EQ(TextOf("EndlessRewardPopup", "Panel/Best"), "BEST : 0");
    // 250 / 100 + 50 = 52 on top of the 10 picked up, paid at once.
    EXPECT_EQ(TextOf("EndlessRewardPopup", "Panel/Coin/CoinAmount"), "62");
    EXPECT_EQ(Gold(), 62);

    ASSERT_TRUE(TapPart("EndlessRewardPopup", "Button3X"));
    EXPECT_EQ(Adverts().placement(), int(AdShowSceneType::MulAward_CrossEndless));
    WatchAdvert();
    // The first 62 were paid before the button was pressed, so the advert adds the missing 2 * 62
    // = 124, which makes 186 and not 248.
    EXPECT_EQ(Gold(), 62 * 3);
    // Whatever the endless mode's end opens next, the reward popup is gone.
    const std::vector<std::string> open = Popups();
    EXPECT_EQ(std::count(open.begin(), open.end(), std::string("EndlessRewardPopup")), 0);
    EXPECT_EQ(std::count(steps.begin(), steps.end(), std::string("EndlessFinish")), 1);
    controller->SetLoopProbe({});
}

TEST_F(RunEndOffersTest, FinishedRunsOfferATrialEverySixthAndTheLotteryEveryFourth) {
    struct Expect {
        bool trial;
        bool lottery;
    };
    // Twelve is the first run that is a multiple of both 4 and 6. Runs 4 and 8 offer the lottery
    // alone, run 6 the trial alone, and run 12 both, with the lottery on top.
    for (int run = 1; run <= 12; ++run) {
        SCOPED_TRACE(run);
        Engine::Log::ClearCaptured();
        ends.clear();
        // A lost normal run in between counts for nothing.
        access().GameEnd(false, false);
        EXPECT_EQ(ends, std::vector<bool>{false});
        ends.clear();
        access().GameEnd(true, true);
        const Expect e{run % 6 == 0, run % 4 == 0};
        EXPECT_EQ(LotteryOffered(), e.lottery);
        EXPECT_EQ(controller->GameState(), eGameState::None);
        if (!e.trial) {
            EXPECT_TRUE(Popups().empty());
            EXPECT_EQ(ends, std::vector<bool>{true});
            continue;
        }
        ASSERT_EQ(Popups(), std::vector<std::string>{"RoleTrialPopup"});
        EXPECT_EQ(ShownHeroModel("RoleTrialPopup"), "hero_bolt") << "the offered hero is shown";
        EXPECT_TRUE(ends.empty()) << "the run closes with the last popup";
        game.Frames(1);
        ASSERT_TRUE(TapPart("RoleTrialPopup", "ButtonNo"));
        // Declining delivers the held-back end event during the tap, exactly once.
        EXPECT_EQ(ends, std::vector<bool>{true});
    }
    // The loop ended 24 runs, and the 12 lost ones left the counter alone.
    EXPECT_EQ(GameController::finish_count, 12);

    // With ten spins made today the lottery is not offered.
    DailyLimit* today = UserDataManager::instance().GetLimitToday();
    ASSERT_NE(today, nullptr);
    // Free and advert spins count together: 4 + 6 reaches ten though neither does so alone.
    today->wheel_free = 4;
    today->wheel_ad = 6;
    // Makes the next finished run the fourth, which would offer the lottery if spins were left.
    GameController::finish_count = 3;
    Engine::Log::ClearCaptured();
    access().GameEnd(true, true);
    EXPECT_FALSE(LotteryOffered());
}

TEST_F(RunEndOffersTest, ATakenTrialPlaysOneRunWithoutReviveAndHandsTheHeroBack) {
    const int32_t own = controller->CurrentRole()->id();
    ASSERT_NE(own, kTrialHero);
    // Five finished runs are already counted, so the next one is the sixth and brings the trial
    // offer.
    GameController::finish_count = 5;
    access().GameEnd(true, true);
    ASSERT_EQ(Popups(), std::vector<std::string>{"RoleTrialPopup"});
    game.Frames(1);
    ASSERT_TRUE(TapPart("RoleTrialPopup", "ButtonTry"));
    EXPECT_EQ(Adverts().placement(), int(AdShowSceneType::TryHero));
    WatchAdvert();
    EXPECT_TRUE(Popups().empty());
    EXPECT_EQ(controller->CurrentRole()->id(), kTrialHero);
    EXPECT_EQ(UserDataManager::instance().GetLocalHeroData(kTrialHero).watchAdsNum, 1);
    EXPECT_EQ(ends, std::vector<bool>{true});
    EXPECT_EQ(controller->CurrentRole()->id(), kTrialHero) << "kept for the next run";

    // The trial hero's run: a block ends it at once, with no revive offered.
    controller->SetGate(1);
    game.Frames(1);
    // The block stands just ahead of the hero, so the run hits it within the half second below.
    Place("Stage/Blocks/block", {0.f, 0.5f, 1.1f});
    TouchToStart();
    game.Seconds(0.5);
    EXPECT_EQ(controller->GameState(), eGameState::Failed);
    // A revive is still left, so it is the trial hero, not a used-up count, that rules out the
    // offer.
    EXPECT_EQ(access().reviveLeft(), 1);
    game.Seconds(1.0);
    ASSERT_EQ(Popups(), std::vector<std::string>{"LosePopup"});
    ASSERT_TRUE(TapPart("LosePopup", "ButtonContinue"));
    // The own hero returns when the lose popup is left, and the cached role is cleared with it.
    EXPECT_EQ(controller->CurrentRole()->id(), own);
    EXPECT_EQ(access().cachedRole(), nullptr);
}

TEST_F(RunEndOffersTest, AnUnwatchedTrialAdvertLeavesThePopupOpenAndTheHeroAlone) {
    const int32_t own = controller->CurrentRole()->id();
    GameController::finish_count = 5;
    access().GameEnd(true, true);
    game.Frames(1);
    ASSERT_TRUE(TapPart("RoleTrialPopup", "ButtonTry"));
    // Closed without letting the advert's time run out: the close succeeds, but it earns no trial.
    EXPECT_TRUE(Adverts().PressClose());
    game.Seconds(0.1);
    EXPECT_EQ(Popups(), std::vector<std::string>{"RoleTrialPopup"});
    EXPECT_EQ(controller->CurrentRole()->id(), own);
    // The offer is still open, so the run has not been closed either.
    EXPECT_TRUE(ends.empty());
}

TEST_F(RunEndOffersTest, TheReportsPlayClockStopsInTheBackground) {
    RptStage& report = access().report();
    report.onStart();
    game.Seconds(2.0);
    game.runtime().SetApplicationPaused(true);
    game.Seconds(5.0);
    game.runtime().SetApplicationPaused(false);
    game.Seconds(1.0);
    report.onEnd();
    // Two seconds before the pause and one after it make 3000 ms; counting the pause would give
    // 8000. The tolerance leaves room for whole frames.
    EXPECT_NEAR(double(report.duration), 3000.0, 40.0);
}

TEST(RptStageTest, FirstTimeComparesWithThePreviousReport) {
    struct Step {
        int32_t mode;
        int32_t gate;
        bool first;
    };
    // The endless report uses stage id 1, so gate 1 right after it is no first time.
    const Step steps[] = {{1, 1, true}, {1, 1, false}, {1, 2, true}, {2, 1, true}, {1, 1, false}};
    RptStage report;
    for (const Step& s : steps) {
        // Stale values go in first, so that the checks below prove init resets them.
        report.stage_dead = 3;
        report.duration = 100;
        report.passed = true;
        report.init(s.mode, s.gate);
        EXPECT_EQ(report.first_time, s.first) << s.mode << "/" << s.gate;
        EXPECT_EQ(report.stage_id, s.gate);
        EXPECT_EQ(report.stage_dead, 0);
        EXPECT_EQ(report.duration, 0);
        EXPECT_FALSE(report.passed);
    }
}

TEST(RptStageTest, ThePayloadListsTheFieldsInOrderWithWholeSecondsAndACappedDeathCount) {
    RptStage report;
    report.userid = "dev-1";
    report.mode = 1;
    report.stage_id = 7;
    report.first_time = true;
    // 45999 ms is cut to 45 whole seconds, not rounded to 46, and 300 deaths are written as 255.
    report.duration = 45999;
    report.stage_dead = 300;
    EXPECT_EQ(report.Payload(1700000000123, 2, "45"),
              "userid=dev-1&uptime=1700000000123&newwork=2&mode=1&stage_id=7&first_time=1"
              "&passed=0&state=0&duration=45&stage_percentage=45&stage_dead=255"
              "&stage_buff=null");
}

TEST_F(RunEndOffersTest, TheStagePercentageTruncatesAndSurvivesAnUnmeasuredGate) {
    // A gate must be set, because without one StagePercentage gives the plain distance, as the
    // endless run shows.
    controller->SetGate(1);
    game.Frames(1);
    struct Case {
        float distance, length;
        bool passed;
        const char* text;
    };
    // 99.99 of 100 stays "99", so an unfinished run does not read as complete. A length of 0 gives
    // "0", and a passed run gives "100" whatever its distance, here 10 of 100.
    const Case cases[] = {
        {45.9f, 100.f, false, "45"},
        {99.99f, 100.f, false, "99"},
        {10.f, 0.f, false, "0"},
        {10.f, 100.f, true, "100"},
    };
    for (const Case& c : cases) {
        access().runDistance() = c.distance;
        access().gateLength() = c.length;
        access().report().passed = c.passed;
        EXPECT_EQ(access().StagePercentage(), c.text) << c.distance << "/" << c.length;
    }
}

}  // namespace
