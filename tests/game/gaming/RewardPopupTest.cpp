// "RewardPopup" in the booted game, opened as the hero, quest and lottery screens open it, and
// answered by taps on its buttons.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/ui/RewardUIData.h"
#include "tests/game/gaming/RunEndFixture.h"

using namespace Quorvel::Tobrivanto;
using RunEndTests::RunEndGame;

namespace {

// Opens the reward popup with different records and checks which model, amount and buttons appear,
// then how taps answer it. Open shows the record and runs one frame, so the checks see the popup
// as it first appears. The plain button answers false and closes at once, while the threefold one
// closes first and answers true only after the advert has been watched.
class RewardPopupTest : public RunEndGame {
protected:
    void Open(eRewardType type, int32_t id, int32_t amount, bool has3X) {
        RewardUIData data;
        data.type = type;
        data.id = id;
        data.amount = amount;
        data.has3X = has3X;
        data.onReward = [this](bool x3) { answers.push_back(x3); };
        ui->ShowPopup("RewardPopup", data);
        game.Frames(1);
    }
    /// The model shown under `root`, or null.
    Engine::GameObject* Model(const std::string& root) const {
        Engine::GameObject* go = Part("RewardPopup", root);
        // Exactly one child counts as a model: an empty root, a missing one or one holding several
        // children gives null.
        return go && go->transform()->childCount() == 1 ? go->transform()->GetChild(0)->gameObject()
                                                        : nullptr;
    }

    std::vector<bool> answers;
};

TEST_F(RewardPopupTest, AnItemWithAnAmountPopsUpBesideItAndOKAnswersOnce) {
    Open(eRewardType::Item, GameConsts::CASH_GOLD_ID, 50, true);
    ASSERT_EQ(Popups(), std::vector<std::string>{"RewardPopup"});
    EXPECT_EQ(PartComponent<Engine::Text>("RewardPopup", "Amount")->text(), "x50");
    EXPECT_TRUE(Part("RewardPopup", "Button3X")->activeSelf());
    Engine::GameObject* coin = Model("ModelRootWithAmount");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(Model("ModelRootWithoutAmount"), nullptr);
    // It grows from nothing after 0.1 s, over half a second of real time.
    EXPECT_EQ(coin->transform()->localScale().x, 0.f);
    // The delay and the growth end at 0.1 + 0.5 = 0.6 s, so 0.7 s leaves a margin.
    game.Seconds(0.7);
    EXPECT_GT(coin->transform()->localScale().x, 100.f);

    ASSERT_TRUE(TapPart("RewardPopup", "ButtonOK"));
    EXPECT_TRUE(Popups().empty());
    EXPECT_EQ(answers, std::vector<bool>{false});
}

TEST_F(RewardPopupTest, AHeroWithoutAmountStandsAloneAndTheThreefoldClosesAsTheAdvertStarts) {
    Open(eRewardType::Role, 2, 0, true);
    EXPECT_FALSE(Part("RewardPopup", "Amount")->activeSelf());
    ASSERT_NE(Model("ModelRootWithoutAmount"), nullptr);
    // rfind from position 0 tests the prefix alone, so the instance's name may carry a suffix.
    EXPECT_EQ(Model("ModelRootWithoutAmount")->name().rfind("hero_bolt", 0), 0u);

    ASSERT_TRUE(TapPart("RewardPopup", "Button3X"));
    EXPECT_EQ(Adverts().placement(), int(AdShowSceneType::MulAward));
    EXPECT_TRUE(Popups().empty()) << "closed at once";
    // The popup is gone but the reward is still open: the answer must wait for the advert, which
    // WatchAdvert plays through.
    EXPECT_TRUE(answers.empty());
    WatchAdvert();
    EXPECT_EQ(answers, std::vector<bool>{true});
}

TEST_F(RewardPopupTest, WithoutFillTheThreefoldLeavesThePopupOpen) {
    // Set before the tap, so that no advert is available when the threefold is asked for.
    Adverts().SetFill(false);
    Open(eRewardType::Item, GameConsts::CASH_GOLD_ID, 5, true);
    ASSERT_TRUE(TapPart("RewardPopup", "Button3X"));
    EXPECT_EQ(Popups(), std::vector<std::string>{"RewardPopup"});
    EXPECT_TRUE(answers.empty());
}

TEST_F(RewardPopupTest, AWrongParameterOrAMissingModelShowsNothingAndSaysSo) {
    // An int in place of a RewardUIData record; the popup must log an error and leave both model
    // roots without a model.
    ui->ShowPopup("RewardPopup", 42);
    game.Frames(1);
    EXPECT_TRUE(Engine::Log::CapturedContains("Invalid parameter !", Engine::LogLevel::Error));
    EXPECT_EQ(Model("ModelRootWithAmount"), nullptr);
    EXPECT_EQ(Model("ModelRootWithoutAmount"), nullptr);
    // Closed so that the next record gets a newly opened popup.
    ui->ClosePopup("RewardPopup");

    // A bag of gold has no model of its own: nothing is shown, the amount still is.
    Open(eRewardType::Item, 20001, 1, false);
    EXPECT_FALSE(Part("RewardPopup", "Button3X")->activeSelf());
    EXPECT_EQ(Model("ModelRootWithAmount"), nullptr);
    // An amount of 1 is still written out; the hero's amount of 0 is what hides the text.
    EXPECT_EQ(PartComponent<Engine::Text>("RewardPopup", "Amount")->text(), "x1");
}

}  // namespace
