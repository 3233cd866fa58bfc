// The home screen and its popups drawn for real on Mesa through SDL's offscreen driver, each
// kept under artifacts/ to look at, with a few pixels checked.
#include <array>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Quorvel.UIManager/Switcher.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/ui/Button.h"
#include "game/ui/SettingsPopup.h"
#include "game/ui/UnlockPopup.h"
#include "tests/game/ui/MainWindowFixture.h"

using namespace MainWindowTests;
using namespace Quorvel::Tobrivanto;
using TestSupport::Drawn;
using TestSupport::GameHarness;
using TestSupport::Picture;

namespace {

std::string ReadSource(const std::string& path) {
    std::ifstream in(std::string(TOBRIVANTO_SOURCE_DIR) + "/" + path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Where the two atlas sprites `own` and `other` differ, the share of the pixels under
// `element` whose colour is nearer to `own` than to `other`.
double ShareLike(GameHarness& game, const Engine::Image& picture, const Engine::Component& element,
                 const std::string& own, const std::string& other) {
    static const Engine::Image atlas =
        Engine::DecodeImage(ReadSource("assets/UI/Atlas/item_icons.png")).value_or(Engine::Image());
    static const nlohmann::json sheet =
        nlohmann::json::parse(ReadSource("assets/UI/Atlas/item_icons.json"));
    auto rectOf = [&](const std::string& name) {
        for (const auto& s : sheet["sprites"]) {
            if (s["name"] == name) {
                return s["rect"].get<std::array<int, 4>>();
            }
        }
        ADD_FAILURE() << name;
        return std::array<int, 4>{0, 0, 0, 0};
    };
    const std::array<int, 4> a = rectOf(own), b = rectOf(other);
    auto texel = [&](const std::array<int, 4>& r, int u, int v) {
        return &atlas.rgba[(size_t(r[1] + v) * size_t(atlas.width) + size_t(r[0] + u)) * 4];
    };
    auto* rt = dynamic_cast<Engine::RectTransform*>(element.transform());
    Engine::Vector3 corners[4];
    rt->GetWorldCorners(corners);
    const Engine::Vector2 screen = game.screenSize();
    int near = 0, n = 0;
    for (int v = 3; v < a[3] - 3; ++v) {
        for (int u = 3; u < a[2] - 3; ++u) {
            const uint8_t* p = texel(a, u, v);
            const uint8_t* q = texel(b, u, v);
            auto d = [](const uint8_t* x, Engine::Color32 c) {
                return std::abs(x[0] - c.r) + std::abs(x[1] - c.g) + std::abs(x[2] - c.b);
            };
            if (p[3] < 250 || q[3] < 250 || d(p, Engine::Color32{q[0], q[1], q[2], 255}) < 200) {
                continue;  // alike here, or not opaque in both
            }
            // Sprite rows run top down, the screen's bottom up.
            const float fx = (float(u) + 0.5f) / float(a[2]);
            const float fy = 1.f - (float(v) + 0.5f) / float(a[3]);
            const float x = corners[0].x + fx * (corners[2].x - corners[0].x);
            const float y = corners[0].y + fy * (corners[2].y - corners[0].y);
            const Engine::Color32 c =
                picture.PixelFromBottom(int(x / screen.x * float(picture.width)),
                                        int(y / screen.y * float(picture.height)));
            near += d(p, c) < d(q, c);
            ++n;
        }
    }
    EXPECT_GT(n, 50) << own << " and " << other << " barely differ";
    return n > 0 ? double(near) / n : 0.0;
}

class MainScreensPicture : public ::testing::Test {
protected:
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
    // The bar's Heroes and Dances buttons show icons of their own, not the mystery gifts'.
    const struct {
        Engine::Button* button;
        const char* own;
        const char* placeholder;
    } icons[] = {{window->ButtonRole.Get(), "icon_heroes", "icon_mystery_hero"},
                 {window->ButtonAction.Get(), "icon_dances", "icon_mystery_action"}};
    for (const auto& icon : icons) {
        Engine::Transform* image = icon.button->transform()->Find("Icon");
        ASSERT_NE(image, nullptr) << icon.own;
        EXPECT_GT(ShareLike(game, home, *image, icon.own, icon.placeholder), 0.8) << icon.own;
    }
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
    // The royal-blue hero on the track is not drawn behind the popup's own hero.
    const Engine::Camera* camera = Engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    const Engine::Vector3 feet = Controller()->RolePosition();
    const Engine::Vector3 a = camera->WorldToScreenPoint(feet + Engine::Vector3(-0.45f, 0.f, 0.f));
    const Engine::Vector3 b = camera->WorldToScreenPoint(feet + Engine::Vector3(0.45f, 1.8f, 0.f));
    const Engine::Vector2 screen = game.screenSize();
    int blue = 0, area = 0;
    for (float y = std::min(a.y, b.y); y < std::max(a.y, b.y); y += 2.f) {
        for (float x = std::min(a.x, b.x); x < std::max(a.x, b.x); x += 2.f) {
            const Engine::Color32 c =
                picture.PixelFromBottom(int(x / screen.x * float(picture.width)),
                                        int(y / screen.y * float(picture.height)));
            blue += c.b > 120 && c.b > c.r + 50;
            ++area;
        }
    }
    EXPECT_GT(area, 500);
    EXPECT_LT(blue, 10);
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
