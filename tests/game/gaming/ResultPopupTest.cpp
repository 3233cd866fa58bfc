// The timing of the win popup's counting and of the revive countdown, on real time in the
// booted game, the popups opened with their records as the controller opens them.
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "game/gaming/GameWinData.h"
#include "game/gaming/ReviveRequestData.h"
#include "tests/game/gaming/RunEndFixture.h"

using namespace Quorvel::Tobrivanto;
using RunEndTests::RunEndGame;

namespace {

// Opens the win and revive popups in the booted game and checks what they show at chosen moments.
// OpenWin shows a win record and runs one frame; the readers then look up texts and active flags
// while game.Seconds moves time on. Answers reach a list through the record's callback, so no
// answer, a plain one and a threefold one can be told apart. The checks within a timed test build
// on the time already spent, so their order matters.
class ResultPopupTest : public RunEndGame {
protected:
    std::string TextOf(const std::string& popup, const std::string& path) {
        // A missing text gives a value no count can equal, so the comparison fails readably
        // instead of dereferencing null.
        const auto* text = PartComponent<Engine::Text>(popup, path);
        return text ? text->text() : "<none>";
    }
    /// "followers/gold" as the win popup shows them.
    std::string Counts() {
        return TextOf("WinPopup", "Counts/RetinueCenter/RetinueCount") + "/" +
               TextOf("WinPopup", "Counts/GoldCenter/GoldCount");
    }
    bool Shown(const std::string& popup, const std::string& path) {
        Engine::GameObject* go = Part(popup, path);
        return go != nullptr && go->activeSelf();
    }
    // totalGold already includes the followers' gold: with 4 followers at 10 each and 55 in all,
    // the count starts from 55 - 4 * 10 = 15.
    void OpenWin(int retinue, int totalGold) {
        GameWinData data;
        data.retinue = retinue;
        data.gold_per_retinue = 10;
        data.total_gold = totalGold;
        data.onReward = [this](bool x3) { rewards.push_back(x3); };
        ui->ShowPopup("WinPopup", data);
        game.Frames(1);
    }

    std::vector<bool> rewards;
};

TEST_F(ResultPopupTest, TheWinCountsEachFollowerWithItsGoldAndATapJumpsToTheEnd) {
    OpenWin(4, 55);
    EXPECT_EQ(Counts(), "0/15");
    EXPECT_FALSE(Shown("WinPopup", "Button3X"));
    EXPECT_FALSE(Shown("WinPopup", "ButtonOK"));
    struct Step {
        double until;  // seconds since the popup opened
        const char* counts;
    };
    // OpenWin has already run one frame, which counts towards the time since opening.
    double now = 1.0 / 60.0;
    for (const Step& s :
         {Step{1.25, "0/15"}, Step{1.32, "1/25"}, Step{1.67, "2/35"}, Step{2.02, "3/45"}}) {
        // The steps are absolute times, so only the difference is waited: 1.67 - 1.32 = 0.35 s for
        // the third.
        game.Seconds(s.until - now);
        now = s.until;
        EXPECT_EQ(Counts(), s.counts) << s.until;
    }
    ASSERT_TRUE(TapPart("WinPopup", "Background"));
    EXPECT_EQ(Counts(), "4/55");
    EXPECT_TRUE(Shown("WinPopup", "Button3X"));
    // The plain reward waits, flat, while the threefold offer stands alone.
    Engine::Transform* ok = Part("WinPopup", "ButtonOK")->transform();
    EXPECT_EQ(ok->localScale().x, 0.f);
    // Longer than four turns of 0.35 s, so a count still running would have changed the text by
    // now.
    game.Seconds(1.6);
    EXPECT_EQ(ok->localScale().x, 1.f);
    EXPECT_EQ(Counts(), "4/55") << "the cancelled counting stays cancelled";
    ASSERT_TRUE(TapPart("WinPopup", "ButtonOK"));
    EXPECT_EQ(rewards, std::vector<bool>{false});
    EXPECT_TRUE(Popups().empty());
}

TEST_F(ResultPopupTest, AWinWithoutFollowersShowsItsButtonsAtOnce) {
    struct Case {
        int gold;
        bool threefold;
    };
    // A total of 0 leaves nothing to triple, so only the plain button is expected.
    for (const Case& c : {Case{20, true}, Case{0, false}}) {
        SCOPED_TRACE(c.gold);
        OpenWin(0, c.gold);
        EXPECT_EQ(Counts(), "0/" + std::to_string(c.gold));
        EXPECT_EQ(Shown("WinPopup", "Button3X"), c.threefold);
        EXPECT_TRUE(Shown("WinPopup", "ButtonOK"));
        ui->ClosePopup("WinPopup");
    }
}

TEST_F(ResultPopupTest, TheReviveCountdownShowsSkipAfterTwoSecondsAndEndsTheOfferAtFive) {
    std::vector<bool> answers;
    ReviveRequestData data;
    data.ReviveConfirm = [&](bool revive) { answers.push_back(revive); };
    ui->ShowPopup("RevivePopup", data);
    game.Frames(1);
    const std::string number = "Panel/CountDown/Number";
    EXPECT_EQ(TextOf("RevivePopup", number), "5");
    EXPECT_FALSE(Shown("RevivePopup", "ButtonNo"));
    game.Seconds(1.0);
    EXPECT_EQ(TextOf("RevivePopup", number), "4");
    EXPECT_FALSE(Shown("RevivePopup", "ButtonNo"));
    game.Seconds(1.05);
    EXPECT_TRUE(Shown("RevivePopup", "ButtonNo"));
    auto* fill = PartComponent<Engine::UIImage>("RevivePopup", "Panel/CountDown/Fill");
    ASSERT_NE(fill, nullptr);
    // With the opening frame about 2.07 s have passed; 2.93 of 5 s left is a fill of 0.587, within
    // the tolerance around 0.6.
    EXPECT_NEAR(fill->fillAmount(), 3.f / 5.f, 0.02f);
    auto* revive = PartComponent<Engine::Button>("RevivePopup", "Panel/ButtonRevive");
    EXPECT_TRUE(revive->interactable());
    game.Seconds(3.0);
    EXPECT_EQ(TextOf("RevivePopup", number), "0");
    EXPECT_FALSE(revive->interactable());
    EXPECT_EQ(fill->fillAmount(), 0.f);
    // Running out answers nothing: only skipping is left.
    game.Seconds(2.0);
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(Popups(), std::vector<std::string>{"RevivePopup"});
    // The tap's own result is left unchecked; what matters is that the disabled button adds no
    // answer.
    TapPart("RevivePopup", "Panel/ButtonRevive");
    EXPECT_TRUE(answers.empty());
    ASSERT_TRUE(TapPart("RevivePopup", "ButtonNo"));
    EXPECT_EQ(answers, std::vector<bool>{false});
}

}  // namespace
