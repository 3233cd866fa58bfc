// The screens' sounds in the booted game: a click on any button, the lottery wheel ticking
// past its slots and the reward it pays, the unlock popup's sting.
#include <gtest/gtest.h>

#include "Quorvel.UIManager/UIManager.h"
#include "engine/ui/Button.h"
#include "game/sound/SoundManager.h"
#include "game/ui/LotteryPopup.h"
#include "tests/game/ui/MetaScreensFixture.h"
#include "tests/support/SoundLog.h"

using namespace MetaScreenTests;
using namespace Quorvel::Tobrivanto;
using TestSupport::GameHarness;
using TestSupport::SoundLog;

namespace {

TEST(ScreenSoundTest, TheLotteryClicksTicksSlowerAsTheWheelSlowsAndSoundsItsReward) {
    GameHarness game;
    Settle(game);
    LotteryPopup* popup = OpenPopup<LotteryPopup>(game, "LotteryPopup");
    ASSERT_NE(popup, nullptr);
    SoundLog log;
    TapOn(game, popup->ButtonDraw.Get());
    ASSERT_TRUE(popup->spinning());
    EXPECT_EQ(log.Count(SoundManager::CLICK_SFX), 1u);
    game.Seconds(6.7);
    ASSERT_FALSE(popup->spinning());

    // Five or six backward turns past six slots each, one tick per slot boundary.
    const auto ticks = log.Of("lottery_tick");
    ASSERT_GE(ticks.size(), 29u);
    EXPECT_LE(ticks.size(), 43u);
    for (const auto& t : ticks) {
        EXPECT_GT(t.id, 0);
    }
    // The wheel eases out: the first gaps are short, the last ones long.
    const double first = ticks[1].at - ticks[0].at;
    const double last = ticks.back().at - ticks[ticks.size() - 2].at;
    EXPECT_GT(last, 3.0 * first);
    // The gift is shown in the reward popup, with its own sound.
    EXPECT_EQ(log.Count("reward"), 1u);
    // Nothing ticks once the wheel stands.
    const size_t before = log.Count("lottery_tick");
    game.Seconds(1.0);
    EXPECT_EQ(log.Count("lottery_tick"), before);
}

TEST(ScreenSoundTest, EveryButtonClicksButAnInactiveOneAndTheSoundSettingSilencesIt) {
    GameHarness game;
    Settle(game);
    LotteryPopup* popup = OpenPopup<LotteryPopup>(game, "LotteryPopup");
    ASSERT_NE(popup, nullptr);
    Engine::Button* close = popup->ButtonClose.Get();
    ASSERT_NE(close, nullptr);
    SoundLog log;
    close->SetInteractable(false);
    TapOn(game, close);
    EXPECT_EQ(log.Count(SoundManager::CLICK_SFX), 0u);
    close->SetInteractable(true);
    SoundManager::instance().SetVolumeSound(0.f);
    TapOn(game, close);
    ASSERT_EQ(log.Count(SoundManager::CLICK_SFX), 1u);
    EXPECT_EQ(log.Of(SoundManager::CLICK_SFX)[0].id, -1);
    EXPECT_EQ(Popup("LotteryPopup"), nullptr) << "the click still works without its sound";
    SoundManager::instance().SetVolumeSound(1.f);
}

TEST(ScreenSoundTest, TheUnlockPopupSoundsOnceWhenItOpens) {
    GameHarness game;
    Settle(game);
    SoundLog log;
    UIManager::instance()->ShowPopup("UnlockPopup", std::string("character/hero_bolt"));
    game.Seconds(1.0);
    ASSERT_NE(Popup("UnlockPopup"), nullptr);
    const auto unlock = log.Of("unlock");
    ASSERT_EQ(unlock.size(), 1u);
    EXPECT_GT(unlock[0].id, 0);
}

}  // namespace
