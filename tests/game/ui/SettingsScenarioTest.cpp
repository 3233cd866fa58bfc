// The settings popup's second page in the booted game: each setting set by taps and drags,
// applied at once and kept across a restart on the same data folder.
#include <gtest/gtest.h>

#include "Quorvel.SoundAndCamera/CameraManager.h"
#include "Quorvel.UIManager/Switcher.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/gaming/RoleRegion.h"
#include "game/settings/PlayerSettings.h"
#include "game/ui/SettingsPopup.h"
#include "tests/game/ui/MainWindowFixture.h"
#include "tests/support/TempAssets.h"

using namespace MainWindowTests;
using namespace Quorvel::Tobrivanto;
using TestSupport::GameHarness;

namespace {

// The left and right ends of the slider's bar, on screen.
Engine::Vector2 SliderEnd(const Engine::Slider& slider, float t) {
    // A Unity-style corner order is assumed here: corners 0 and 1 share the left edge and corners
    // 2 and 3 the right, so averaging each pair gives the middle of that edge.
    auto* rt = dynamic_cast<Engine::RectTransform*>(slider.transform());
    Engine::Vector3 corners[4];
    rt->GetWorldCorners(corners);
    const Engine::Vector2 left((corners[0] + corners[1]) * 0.5f);
    const Engine::Vector2 right((corners[2] + corners[3]) * 0.5f);
    // A straight blend between the ends, not clamped: t of 0 gives the left end, 0.5 the centre
    // and 1 the right end.
    return left + (right - left) * t;
}

TEST(SettingsScenario, TheGamePageSetsEachSettingAndARestartKeepsThem) {
    // Declared outside both blocks so the folder outlives the first game. That harness is gone
    // before the second one starts, so the second can get the values back only through what was
    // kept in the folder.
    TestSupport::TempDataDir data;
    {
        GameHarness game({.dataDir = data.dir()});
        game.Seconds(1.0);
        SettingsPopup* settings = OpenGamePage(game);
        ASSERT_NE(settings, nullptr);
        EXPECT_FALSE(Shown(settings->PageSound.Get()));
        EXPECT_TRUE(Shown(settings->PageGame.Get()));
        // The folder is new, so this is the default. The three slider positions and values in this
        // test fit a linear scale from 0.5 at the left end to 2 at the right.
        EXPECT_FLOAT_EQ(settings->SteeringSlider->value(), 1.f);
        EXPECT_EQ(settings->SteeringValue->text(), "1.0x");

        // Dragged to its right end: twice as far; then a step back to 1.5.
        game.Drag(SliderEnd(*settings->SteeringSlider, 0.5f),
                  SliderEnd(*settings->SteeringSlider, 1.f) + Engine::Vector2(40.f, 0.f));
        // The drag ended 40 pixels past the bar's end, so this also checks that the value stops at
        // its maximum.
        EXPECT_FLOAT_EQ(PlayerSettings::SteeringSensitivity(), 2.f);
        EXPECT_EQ(settings->SteeringValue->text(), "2.0x");
        // Two thirds along a scale from 0.5 to 2 is 0.5 + 1.5 * 2/3 = 1.5.
        game.Tap(SliderEnd(*settings->SteeringSlider, 2.f / 3.f));
        EXPECT_FLOAT_EQ(PlayerSettings::SteeringSensitivity(), 1.5f);
        EXPECT_EQ(settings->SteeringValue->text(), "1.5x");

        // Quality is picked with its own button, while the other two are switches that a tap
        // flips. Both must therefore start off for the checks below to see true.
        TapOn(game, settings->QualityLow);
        TapOn(game, settings->ColorBlindSwitcher);
        TapOn(game, settings->ReducedMotionSwitcher);
        EXPECT_EQ(PlayerSettings::Quality(), GraphicsQuality::Low);
        EXPECT_TRUE(PlayerSettings::ColorBlind());
        EXPECT_TRUE(PlayerSettings::ReducedMotion());
        // Applied at once: no camera shake starts.
        Quorvel::Common::CameraManager::instance().EarthQuake(
            Quorvel::Common::EarthQuakeData::EarthQuakeStrong(false, 1.f, 5.f));
        // Reduced motion has to stop even a strong shake that is asked for after the tap.
        EXPECT_FALSE(Quorvel::Common::CameraManager::instance().IsShaking());

        // The first page is still the sound one.
        TapOn(game, settings->TabSound);
        EXPECT_TRUE(Shown(settings->PageSound.Get()));
        EXPECT_FALSE(Shown(settings->PageGame.Get()));
        TapOn(game, settings->ButtonClose);
    }
    {
        GameHarness game({.dataDir = data.dir()});
        game.Seconds(1.0);
        EXPECT_FLOAT_EQ(PlayerSettings::SteeringSensitivity(), 1.5f);
        EXPECT_EQ(PlayerSettings::Quality(), GraphicsQuality::Low);
        EXPECT_TRUE(PlayerSettings::ColorBlind());
        EXPECT_TRUE(PlayerSettings::ReducedMotion());
        // Read before the popup is opened: starting the game must itself apply the stored setting
        // to the camera, without a visit to the settings page.
        EXPECT_EQ(Quorvel::Common::CameraManager::shakeScale(), 0.f);
        SettingsPopup* settings = OpenGamePage(game);
        ASSERT_NE(settings, nullptr);
        EXPECT_FLOAT_EQ(settings->SteeringSlider->value(), 1.5f);
        EXPECT_TRUE(settings->ColorBlindSwitcher->State());
        EXPECT_TRUE(settings->ReducedMotionSwitcher->State());

        // Flipping the switch back shows that the change works in both directions, and it leaves
        // the shake scale at 1.
        TapOn(game, settings->ReducedMotionSwitcher);
        EXPECT_FALSE(PlayerSettings::ReducedMotion());
        EXPECT_EQ(Quorvel::Common::CameraManager::shakeScale(), 1.f);
    }
}

TEST(SettingsScenario, SensitivityScalesHowFarADragMovesTheHeroInsideTheSameRegion) {
    // Boots a new game for each measurement, so that every run starts from the same state and no
    // earlier drag adds to the result.
    auto sideways = [](float factor, float dragPixels) {
        GameHarness game;
        game.Seconds(1.0);
        PlayerSettings::SetSteeringSensitivity(factor);
        TapGameView(game);
        game.Seconds(0.5);
        GameController* controller = Controller();
        // The hero's place is taken relative to the region, before and after, so the region's own
        // sideways movement during the drag cancels out.
        const float before = controller->RolePosition().x - controller->m_RoleRegion->position().x;
        // A level drag of the given length in 10 steps; a constant y keeps the movement purely
        // sideways.
        game.Drag({360.f, 500.f}, {360.f + dragPixels, 500.f}, 10);
        return controller->RolePosition().x - controller->m_RoleRegion->position().x - before;
    };
    const float one = sideways(1.f, 80.f);
    // Guards the divisions below: with next to no movement at factor 1 the ratios would mean
    // nothing.
    ASSERT_GT(one, 0.2f);
    // Ratios are compared rather than distances, so the test does not depend on how many units a
    // pixel is worth. The allowed range is 1.9 to 2.1 here and 0.45 to 0.55 for the half factor.
    EXPECT_NEAR(sideways(2.f, 80.f) / one, 2.f, 0.1f);
    EXPECT_NEAR(sideways(0.5f, 80.f) / one, 0.5f, 0.05f);
    // The same side line holds however far it is pushed.
    EXPECT_NEAR(sideways(2.f, 600.f), 3.5f, 1e-3f);
}

}  // namespace
