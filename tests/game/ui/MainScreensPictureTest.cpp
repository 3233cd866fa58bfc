// The home screen and its popups drawn for real on Mesa through SDL's offscreen driver, each
// kept under artifacts/ to look at, with a few pixels checked.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "Quorvel.UIManager/Switcher.h"
#include "engine/render/Image.h"
#include "engine/ui/Button.h"
#include "game/ui/SettingsPopup.h"
#include "game/ui/UnlockPopup.h"
#include "tests/game/ui/MainWindowFixture.h"

using namespace MainWindowTests;
using namespace Quorvel::Tobrivanto;
using TestSupport::GameHarness;

namespace {

std::string Artifact(const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(TOBRIVANTO_BINARY_DIR) / "artifacts";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

// Writes the last frame and reads it back.
Engine::Image Picture(GameHarness& game, const std::string& name) {
    std::string error;
    const std::string path = Artifact(name);
    EXPECT_TRUE(game.Screenshot(path, error)) << error;
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::optional<Engine::Image> image = Engine::DecodeImage(bytes);
    EXPECT_TRUE(image.has_value()) << path;
    return image.value_or(Engine::Image());
}

// The picture's pixel at a UI element's centre moved by `offset` reference pixels.
Engine::Color32 PixelAt(GameHarness& game, const Engine::Image& image,
                        const Engine::Component& element, Engine::Vector2 offset = {0.f, 0.f}) {
    const Engine::Vector2 screen = game.screenSize();
    const Engine::Vector2 c = Centre(element) + offset;
    return image.PixelFromBottom(int(c.x / screen.x * float(image.width)),
                                 int(c.y / screen.y * float(image.height)));
}

class MainScreensPicture : public ::testing::Test {
protected:
    static GameHarness::Options Drawn() {
        GameHarness::Options options;
        options.drawn = true;
        return options;
    }

    void SetUp() override { game.Seconds(1.0); }

    GameHarness game{Drawn()};
};

TEST_F(MainScreensPicture, HomeScreen) {
    MainUIWindow* window = Window();
    ASSERT_NE(window, nullptr);
    game.Seconds(1.0);
    const Engine::Image home = Picture(game, "main-window.png");
    // The orange "Run" tile and the current gate's orange disc.
    const Engine::Color32 run = PixelAt(game, home, *window->ButtonEnter, {0.f, -40.f});
    EXPECT_GT(run.r, 200);
    EXPECT_GT(run.r, run.b + 100);
    // The pills of the top bar are dark slate, the game view behind them bright.
    const Engine::Color32 pill = PixelAt(game, home, *window->Gold, {30.f, 0.f});
    EXPECT_LT(pill.r + pill.g + pill.b, 3 * 120);
}

TEST_F(MainScreensPicture, SettingsPopupWithSoundOff) {
    TapOn(game, Window()->ButtonSettings1);
    game.Frames(2);
    Engine::GameObject* popup = Popup("SettingsPopup");
    ASSERT_NE(popup, nullptr);
    auto* settings = popup->GetComponent<SettingsPopup>();
    TapOn(game, settings->SoundSwitcher);
    game.Seconds(0.5);
    const Engine::Image picture = Picture(game, "settings-popup.png");
    // An on switch is green, an off one slate (above the knob and the label).
    const Engine::Color32 on = PixelAt(game, picture, *settings->MusicSwitcher, {0.f, 34.f});
    EXPECT_GT(on.g, on.r + 60);
    const Engine::Color32 off = PixelAt(game, picture, *settings->SoundSwitcher, {0.f, 34.f});
    EXPECT_LT(off.g, off.b);
    EXPECT_LT(off.g, 160);
}

TEST_F(MainScreensPicture, PausePopup) {
    TapGameView(game);
    game.Seconds(1.0);
    TapOn(game, Window()->ButtonGamePause);
    game.Frames(2);
    ASSERT_NE(Popup("GamePausePopup"), nullptr);
    Picture(game, "pause-popup.png");
}

TEST_F(MainScreensPicture, UnlockPopupShowsTheHero) {
    UIManager::instance()->ShowPopup("UnlockPopup", std::string("character/hero_bolt"));
    game.Seconds(1.5);
    Engine::GameObject* object = Popup("UnlockPopup");
    ASSERT_NE(object, nullptr);
    auto* popup = object->GetComponent<UnlockPopup>();
    const Engine::Image picture = Picture(game, "unlock-popup.png");
    // Bolt's yellow body at the root, inside the faint glow around it.
    const Engine::Color32 body = PixelAt(game, picture, *popup->ModelRoot);
    EXPECT_GT(body.r, 150);
    EXPECT_LT(body.b, 100);
    const Engine::Color32 glow = PixelAt(game, picture, *popup->ModelRoot, {160.f, 0.f});
    EXPECT_LT(glow.r, 150);
}

}  // namespace

// Every toast is seen, not only the first ones: a pooled toast object must fade in again.
TEST_F(MainScreensPicture, EveryToastInARowIsSeen) {
    const Engine::Image home = Picture(game, "toast-none.png");
    // Pixels along the toast's middle row that are dark panel where the home screen is not.
    auto darkened = [&](const Engine::Image& shot) {
        int n = 0;
        const int y = shot.height / 2 + 12;  // above the text's middle
        for (int x = shot.width / 2 - 150; x < shot.width / 2 + 150; ++x) {
            const Engine::Color32 was = home.PixelFromBottom(x, y);
            const Engine::Color32 now = shot.PixelFromBottom(x, y);
            n += now.r + now.g + now.b < 200 && was.r + was.g + was.b > now.r + now.g + now.b + 150;
        }
        return n;
    };
    const double step = 1.0 / 20.0;  // a coarse clock: the fades still run their course
    for (int i = 0; i < 3; ++i) {
        UIManager::instance()->ShowToast("Gold inadequate !", 0.6f);
        game.Seconds(0.4, step);
        const Engine::Image shot = Picture(game, "toast-" + std::to_string(i) + ".png");
        EXPECT_GT(darkened(shot), 150) << "toast " << i;
        game.Seconds(0.8, step);  // closed and back in the pool
    }
}
