// The game's haptics: what reaches the platform's facility, and the vibration switch kept
// from one launch to the next.
#include <gtest/gtest.h>

#include "engine/platform/HapticsService.h"
#include "engine/platform/PlatformServices.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/haptics/Haptics.h"
#include "tests/support/TempAssets.h"

using Quorvel::Tobrivanto::Haptics;

namespace {

class GameHapticsTest : public ::testing::Test {
protected:
    GameHapticsTest() { Launch(); }
    ~GameHapticsTest() override {
        Engine::PlayerPrefs::Shutdown();
        Engine::PlatformServices::Reset();
        Haptics::ResetForTests();
    }
    /// A fresh start of the game on the same data folder: the facility is new, the
    /// preferences are opened again (as the player's data managers open them at boot).
    void Launch() {
        Engine::PlayerPrefs::Shutdown();
        Engine::PlatformServices::Reset();
        Haptics::ResetForTests();
        Engine::PlayerPrefs::GetInt("open", 0);
    }
    static const Engine::HapticsService& Facility() { return Engine::PlatformServices::Haptics(); }

    TestSupport::TempDataDir data;
};

TEST_F(GameHapticsTest, HapticsReachTheFacilityWhileTheSwitchIsOnWhichIsTheDefault) {
    EXPECT_TRUE(Haptics::on());
    Haptics::Haptic(Engine::HapticKind::MediumImpact);
    Haptics::Haptic(0);
    ASSERT_EQ(Facility().calls().size(), 2u);
    EXPECT_EQ(Facility().calls()[0].kind, 6);
    EXPECT_TRUE(Facility().calls()[0].played);
    EXPECT_FALSE(Facility().calls()[1].played);
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey(Haptics::KEY_VIBRATION));  // nothing saved yet
}

TEST_F(GameHapticsTest, TheSwitchIsSavedAtOnceAndRestoredAtTheNextLaunch) {
    Haptics::SetOn(false);
    Haptics::Haptic(Engine::HapticKind::HeavyImpact);
    EXPECT_FALSE(Facility().calls().back().played);

    Launch();
    EXPECT_FALSE(Haptics::on());
    Haptics::Haptic(Engine::HapticKind::HeavyImpact);
    EXPECT_EQ(Facility().playedCount(), 0u);

    Haptics::SetOn(true);
    Launch();
    EXPECT_TRUE(Haptics::on());
    Haptics::Haptic(Engine::HapticKind::LightImpact);
    EXPECT_EQ(Facility().playedCount(), 1u);
}

}  // namespace
