// The end of a run as it sounds in the booted game: the revive, the lose sting with its voice
// line, the energy bar filling, and the buttons of the result popups clicking.
#include <gtest/gtest.h>

#include "game/configs/GameConfigs.h"
#include "game/gaming/PickableObject.h"
#include "game/sound/SoundManager.h"
#include "tests/game/gaming/RunEndFixture.h"
#include "tests/support/SoundLog.h"

using namespace Quorvel::Tobrivanto;
using namespace Quorvel::Tobrivanto::Gaming;
using RunEndTests::RunEndGame;
using TestSupport::SoundLog;

namespace {

// Drives the run through blocks, taps, energy and pick-ups, then reads back by name what the
// SoundLog has recorded. The log is shared by the whole test and is not cleared between steps, so
// each expected count is a running total: a missing sound and a repeated one both fail. The gate
// is set and one frame stepped before a test begins; the touch that starts the run is left to the
// test.
class RunEndSoundTest : public RunEndGame {
protected:
    RunEndSoundTest() {
        controller->SetGate(1);
        game.Frames(1);
    }
    void BlockAt(float z) { Place("Stage/Blocks/block", {0.f, 0.5f, z}); }

    SoundLog log;
};

TEST_F(RunEndSoundTest, ARevivedRunSoundsTheReviveThenLosesWithTheStingAndTheVoiceOnce) {
    BlockAt(1.1f);
    TouchToStart();
    game.Seconds(0.5);
    ASSERT_EQ(Popups(), std::vector<std::string>{"RevivePopup"});
    EXPECT_EQ(log.Count("lose"), 0u) << "the offer is not the loss";
    // Taken just before the tap, so that clicks logged earlier do not count against the button.
    const size_t clicks = log.Count(SoundManager::CLICK_SFX);
    ASSERT_TRUE(TapPart("RevivePopup", "Panel/ButtonRevive"));
    EXPECT_EQ(log.Count(SoundManager::CLICK_SFX), clicks + 1);
    WatchAdvert();
    ASSERT_EQ(controller->GameState(), eGameState::Playing);
    ASSERT_EQ(log.Count("revive"), 1u);
    EXPECT_GT(log.Of("revive")[0].id, 0);

    // Outlasts the hurt-free second that follows a revive; a block met sooner would be run through
    // and not end the run.
    game.Seconds(1.1);
    BlockAt(controller->RolePosition().z + 1.1f);
    game.Seconds(0.5);
    ASSERT_EQ(controller->GameState(), eGameState::Failed);
    ASSERT_EQ(log.Count("lose"), 1u);
    const auto voice = log.Of("oh_no");
    ASSERT_EQ(voice.size(), 1u);
    EXPECT_EQ(voice[0].folder, SoundManager::VOICE_CLIP_PATH);
    EXPECT_GT(voice[0].id, 0);
    // Long enough for the lose popup to open, which must not sound the loss again.
    game.Seconds(2.0);
    EXPECT_EQ(log.Count("lose"), 1u);
    EXPECT_EQ(log.Count("revive"), 1u);
    EXPECT_EQ(log.Count("win"), 0u);
    EXPECT_EQ(log.Count("cheer"), 0u);
}

TEST_F(RunEndSoundTest, TheEnergyBarSoundsOnlyWhenItFills) {
    TouchToStart();
    const float max = controller->MaxEnergy();
    ASSERT_GT(max, 0.f);
    controller->AddEnergy(max * 0.5f);
    EXPECT_EQ(log.Count("energy_full"), 0u);
    // Half and then 0.6 of the maximum make 1.1 of it, so the bar fills within this call; the next
    // one adds to a bar already full.
    controller->AddEnergy(max * 0.6f);
    EXPECT_EQ(log.Count("energy_full"), 1u);
    controller->AddEnergy(max * 0.1f);
    EXPECT_EQ(log.Count("energy_full"), 1u);
}

TEST_F(RunEndSoundTest, EachKindOfPickUpHasItsSoundAndABurstOfOneKindSoundsOnce) {
    TouchToStart();
    const GameConfigs& configs = GameConfigs::instance();
    // The cases below take the first row of each table, and front() on an empty one would be
    // undefined.
    ASSERT_FALSE(configs.SkillData().items().empty());
    ASSERT_FALSE(configs.BuffData().items().empty());
    struct Case {
        ePickableObjectType type;
        int32_t id;
        const char* sfx;
    };
    const Case cases[] = {
        {ePickableObjectType::Item, GameConsts::CASH_GOLD_ID, "pickup_gold"},
        {ePickableObjectType::Item, GameConsts::CASH_DIAMOND_ID, "pickup_item"},
        {ePickableObjectType::Skill, configs.SkillData().items().front().id(), "pickup_skill"},
        {ePickableObjectType::Buff, configs.BuffData().items().front().id(), "pickup_buff"},
    };
    for (const Case& c : cases) {
        // Five of a kind in one frame, as when the magnet pulls in a row of coins.
        for (int i = 0; i < 5; ++i) {
            controller->PickObject(c.type, c.id, 1);
        }
        EXPECT_EQ(log.Count(c.sfx), 1u) << c.sfx;
        EXPECT_GT(log.Of(c.sfx)[0].id, 0) << c.sfx;
        // Twice the burst gap, so the next pick-up falls clear of the burst and brings the count
        // to 2.
        game.Seconds(SoundManager::BURST_GAP * 2.0);
        controller->PickObject(c.type, c.id, 1);
        EXPECT_EQ(log.Count(c.sfx), 2u) << c.sfx << ": a later one sounds again";
    }
}

}  // namespace
