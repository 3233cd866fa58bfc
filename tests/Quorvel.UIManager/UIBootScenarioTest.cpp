// The real game booted headless: the boot finds the UI root of scene Main, and a popup opens
// and closes itself through the player's taps.
#include <gtest/gtest.h>

#include "Quorvel.Tween/Tweener.h"
#include "Quorvel.UIManager/UIManager.h"
#include "Quorvel.Utils/GameUpdater.h"
#include "engine/ui/EventSystem.h"
#include "game/boot/GameMain.h"
#include "tests/Quorvel.UIManager/UIManagerFixture.h"
#include "tests/support/GameHarness.h"
#include "tests/support/TempAssets.h"

using namespace Engine;
using Quorvel::Common::UIManager;

TEST(UIBootScenarioTest, TheBootInitialisesTheSceneManagerAndAPopupClosesOnItsButton) {
    UIManagerTests::UIManagerWorld::State state;
    TestSupport::TempAssets assets;
    assets.Write("UI/Popup/Probe.json", UIManagerTests::UIManagerWorld::Screen("Probe"));
    ComponentRegistry::Instance()
        .Register<UIManagerTests::ScreenProbe>("ScreenProbe")
        .Field("m_CloseButton", &UIManagerTests::ScreenProbe::m_CloseButton);
    TestSupport::GameHarness game;
    ASSERT_TRUE(game.booted());
    game.Seconds(1.0);
    UIManager* manager = UIManager::instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->inited());
    EXPECT_EQ(manager->gameObject()->name(), "UIRoot");
    // The main window asked for by the boot is not content yet: its mask still came down.
    EXPECT_TRUE(manager->loadingKeys().empty());

    bool closed = false;
    manager->ShowPopup("Probe", 5, [&] { closed = true; });
    game.Frames(2);
    ASSERT_EQ(manager->popups().size(), 1u);
    EXPECT_EQ(UIManagerTests::Journal().front(), "Probe SetParameter 5");
    // Its background takes the pointer; the close button sits at its bottom centre.
    EXPECT_NE(EventSystem::current()->Raycast({360.f, 640.f}), nullptr);
    game.Tap(UIManagerTests::UIManagerWorld::ClosePoint());
    game.Frames(2);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(manager->popups().empty());
}
