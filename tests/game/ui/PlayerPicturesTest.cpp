// The player's settings as they are drawn, on Mesa through SDL's offscreen driver: the
// settings' game page, a long toast wrapped, and the home screen and the in-run bar inside a
// phone's safe area; each kept under artifacts/ to look at, with a few pixels checked.
#include <string>

#include <gtest/gtest.h>

#include "Quorvel.UIManager/GerenicToast.h"
#include "Quorvel.UIManager/Switcher.h"
#include "engine/render/Image.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "game/boot/GameMain.h"
#include "game/ui/SettingsPopup.h"
#include "tests/game/ui/MainWindowFixture.h"

using namespace MainWindowTests;
using namespace Quorvel::Tobrivanto;
using TestSupport::Drawn;
using TestSupport::GameHarness;
using TestSupport::Picture;
using TestSupport::PixelAtScreen;

namespace {

TEST(PlayerPictures, SettingsGamePage) {
    GameHarness game(Drawn());
    game.Seconds(1.0);
    TapOn(game, Window()->ButtonSettings1);
    game.Frames(2);
    Engine::GameObject* popup = Popup("SettingsPopup");
    ASSERT_NE(popup, nullptr);
    auto* settings = popup->GetComponent<SettingsPopup>();
    TapOn(game, settings->TabGame);
    TapOn(game, settings->ReducedMotionSwitcher);
    TapOn(game, settings->QualityMedium);
    game.Seconds(0.5);
    const Engine::Image picture = Picture(game, "settings-game-page.png");
    // The lit tab and the level in use are orange, the others slate.
    const Engine::Color32 tab = PixelAt(game, picture, *settings->TabGame, {0.f, 30.f});
    EXPECT_GT(tab.r, tab.b + 100);
    const Engine::Color32 medium = PixelAt(game, picture, *settings->QualityMedium, {0.f, 30.f});
    EXPECT_GT(medium.r, medium.b + 100);
    const Engine::Color32 low = PixelAt(game, picture, *settings->QualityLow, {0.f, 30.f});
    EXPECT_LT(low.r, low.b);
    // The switched-on reduced motion is green, the colour-blind switch still off.
    const Engine::Color32 on =
        PixelAt(game, picture, *settings->ReducedMotionSwitcher, {0.f, 34.f});
    EXPECT_GT(on.g, on.r + 60);
    const Engine::Color32 off = PixelAt(game, picture, *settings->ColorBlindSwitcher, {0.f, 34.f});
    EXPECT_LT(off.g, 160);
}

TEST(PlayerPictures, ALongToastWrapsOnTheScreen) {
    GameHarness game(Drawn());
    game.Seconds(1.0);
    UIManager::instance()->ShowToast(GameMain::kUnsavedProgressToast, 4.f);
    game.Seconds(0.6);
    const Engine::Image picture = Picture(game, "toast-wrapped.png");
    const Quorvel::Common::GerenicToast* toast = UIManager::instance()->currentToast();
    ASSERT_NE(toast, nullptr);
    // The toast's dark panel ends inside the screen on both sides: the outermost columns show
    // the game view at the toast's height.
    const float y = Centre(*toast).y;
    for (float x : {2.f, game.screenSize().x - 2.f}) {
        const Engine::Color32 edge = PixelAtScreen(game, picture, {x, y});
        EXPECT_GT(edge.r + edge.g + edge.b, 3 * 90) << x;
    }
}

TEST(PlayerPictures, SafeAreaHomeScreenAndInRunBar) {
    GameHarness::Options options = Drawn();
    options.safeArea = std::array<float, 4>{96.f, 24.f, 60.f, 24.f};
    GameHarness game(options);
    game.Seconds(1.5);
    const Engine::Image home = Picture(game, "safe-area-home.png");
    // The top bar's pills sit below the notch.
    const Engine::Color32 pill = PixelAt(game, home, *Window()->Gold, {30.f, 0.f});
    EXPECT_LT(pill.r + pill.g + pill.b, 3 * 120);
    EXPECT_LT(Centre(*Window()->Gold).y, game.screenSize().y - 96.f);

    TapGameView(game);
    game.Seconds(1.0);
    const Engine::Image run = Picture(game, "safe-area-run.png");
    EXPECT_LT(Centre(*Window()->GameProgress).y, game.screenSize().y - 96.f);
    (void)run;
}

}  // namespace
