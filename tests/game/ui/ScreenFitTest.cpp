// What a player sees stays on the screen: a long toast wraps inside it, names and numbers
// shrink into their boxes, and with a phone's safe area the buttons and bars keep clear of
// the notch and the gesture bar.
#include <functional>

#include <gtest/gtest.h>

#include "Quorvel.UIManager/GerenicToast.h"
#include "Quorvel.UIManager/TextShrinkToFit.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/boot/GameMain.h"
#include "game/configs/GameConsts.h"
#include "game/data/ItemManager.h"
#include "tests/game/ui/MainWindowFixture.h"

using namespace MainWindowTests;
using namespace Quorvel::Tobrivanto;
using TestSupport::GameHarness;

namespace {

Engine::Rect ScreenRect(const Engine::Component& element) {
    auto* rt = dynamic_cast<Engine::RectTransform*>(element.transform());
    Engine::Vector3 c[4];
    rt->GetWorldCorners(c);
    return Engine::Rect::MinMax(Engine::Vector2(c[0]), Engine::Vector2(c[2]));
}

// The drawn lines of a text, on screen.
Engine::Rect TextOnScreen(Engine::Text& text) {
    const Engine::Rect b = text.textBounds();
    const Engine::Rect own = text.rectTransform()->rect();
    const Engine::Rect s = ScreenRect(text);
    return Engine::Rect(b.x - own.x + s.x, b.y - own.y + s.y, b.width, b.height);
}

bool Inside(const Engine::Rect& inner, const Engine::Rect& outer) {
    const float e = 0.5f;
    return inner.xMin() >= outer.xMin() - e && inner.xMax() <= outer.xMax() + e &&
           inner.yMin() >= outer.yMin() - e && inner.yMax() <= outer.yMax() + e;
}

// Every shown object under `root` with a component of type T.
template <class T>
void ForEachShown(Engine::GameObject& root, const std::function<void(T&)>& visit) {
    if (!root.activeInHierarchy()) {
        return;
    }
    if (T* c = root.GetComponent<T>()) {
        visit(*c);
    }
    for (size_t i = 0; i < root.childCount(); ++i) {
        ForEachShown<T>(*root.child(i), visit);
    }
}

TEST(ScreenFit, AToastWiderThanTheScreenWrapsInsideIt) {
    GameHarness game;
    game.Seconds(1.0);
    const Engine::Rect screen(0.f, 0.f, game.screenSize().x, game.screenSize().y);
    struct Case {
        const char* text;
        bool wraps;
    };
    for (const Case c : {Case{GameMain::kUnsavedProgressToast, true},
                         Case{"Endless mode will be unlocked\nwhen Level 10 is passed !", false},
                         Case{"Saved", false}}) {
        SCOPED_TRACE(c.text);
        UIManager::instance()->ShowToast(c.text, 3.f);
        game.Seconds(0.5);
        Quorvel::Common::GerenicToast* toast = UIManager::instance()->currentToast();
        ASSERT_NE(toast, nullptr);
        Engine::Text& text = *toast->m_Content.Get();
        EXPECT_TRUE(Inside(ScreenRect(*toast), screen));
        EXPECT_TRUE(Inside(TextOnScreen(text), ScreenRect(*toast)));
        EXPECT_EQ(text.m_HorizontalOverflow == Engine::Text::HorizontalWrapMode::Wrap, c.wraps);
        // A short message still gets the toast's least width.
        EXPECT_GE(ScreenRect(*toast).width, toast->m_MinSize.x - 0.5f);
    }
}

TEST(ScreenFit, NumbersTooWideForTheirBoxShrinkAndGrowBack) {
    GameHarness game;
    game.Seconds(1.0);
    MainUIWindow* window = Window();
    ASSERT_NE(window, nullptr);
    Engine::Text& gold = *window->Gold.Get();
    auto* fit = gold.gameObject()->GetComponent<TextShrinkToFit>();
    ASSERT_NE(fit, nullptr);
    const int authored = fit->authoredFontSize();
    EXPECT_EQ(gold.fontSize(), authored);

    // A thousand trillion and more keeps all its whole digits: far wider than the pill.
    ItemManager::instance().AddItem(GameConsts::CASH_GOLD_ID, 9'000'000'000'000'000'000LL / 10);
    game.Frames(2);
    EXPECT_LT(gold.fontSize(), authored);
    EXPECT_LE(gold.preferredWidth(), ScreenRect(gold).width + 0.5f) << gold.text();

    // Spent again, the amount is back at the size it was drawn at.
    ItemManager& items = ItemManager::instance();
    ASSERT_TRUE(
        items.UseItem(GameConsts::CASH_GOLD_ID, items.GetItemAmount(GameConsts::CASH_GOLD_ID) - 5));
    game.Frames(2);
    EXPECT_EQ(gold.text(), "5");
    EXPECT_EQ(gold.fontSize(), authored);
}

TEST(ScreenFit, TheHomeScreenAndTheInRunBarKeepInsideTheSafeArea) {
    // A notch of 96 px, a gesture bar of 60 px and rounded corners of 24 px.
    GameHarness game({.safeArea = std::array<float, 4>{96.f, 24.f, 60.f, 24.f}});
    game.Seconds(1.0);
    const Engine::Vector2 size = game.screenSize();
    const Engine::Rect safe = Engine::Rect::MinMax({24.f, 60.f}, {size.x - 24.f, size.y - 96.f});
    MainUIWindow* window = Window();
    ASSERT_NE(window, nullptr);
    int buttons = 0;
    ForEachShown<Engine::Button>(*window->gameObject(), [&](Engine::Button& b) {
        if (b.gameObject() == window->FullScreenButton->gameObject()) {
            return;  // the blocker covers the game view on purpose
        }
        ++buttons;
        EXPECT_TRUE(Inside(ScreenRect(b), safe)) << b.gameObject()->name();
    });
    EXPECT_GT(buttons, 5);
    EXPECT_TRUE(Inside(ScreenRect(*window->TopInfo), safe));

    TapGameView(game);
    game.Seconds(1.0);
    ASSERT_TRUE(Controller()->IsPlaying());
    const Engine::Component* bars[] = {window->GameTopInfo.Get(), window->GameProgress.Get(),
                                       window->EnergySlider.Get(), window->ButtonGamePause.Get(),
                                       window->GameGold.Get()};
    for (const Engine::Component* bar : bars) {
        ASSERT_TRUE(Shown(bar));
        EXPECT_TRUE(Inside(ScreenRect(*bar), safe)) << bar->gameObject()->name();
    }
}

}  // namespace
