// Every gate of the table played to its goal by the scripted player on the real game,
// headless, with real physics and through pointer input only: each can be won without a revive.
#include <fstream>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/gaming/GameController.h"
#include "tests/game/gaming/GatePlayer.h"

namespace {

using Quorvel::Tobrivanto::Gaming::GameController;

// The ids of the shipped gate table, in play order: a gate added there is played here.
std::vector<int32_t> GateIds() {
    std::ifstream in(TOBRIVANTO_SOURCE_DIR "/assets/Configs/GateData.json");
    const nlohmann::json table = nlohmann::json::parse(in, nullptr, false);
    std::vector<int32_t> ids;
    if (table.is_array()) {
        for (const nlohmann::json& gate : table) {
            if (gate.is_object() && gate.contains("id") && gate["id"].is_number_integer()) {
                ids.push_back(gate["id"].get<int32_t>());
            }
        }
    }
    return ids;
}

class GatePlayTest : public ::testing::TestWithParam<int32_t> {};

TEST_P(GatePlayTest, ACarefulPlayerReachesTheGoalWithoutARevive) {
    TestSupport::GameHarness game;
    ASSERT_TRUE(game.booted());
    game.Seconds(0.5);
    GatePlay::GatePlayer player(game);
    player.Start(GetParam());
    const float length = GameController::instance()->GateLength();
    ASSERT_GT(length, 0.f);
    const GatePlay::GatePlayer::Outcome out = player.PlayToEnd(90.0);
    EXPECT_TRUE(out.won) << "gate " << GetParam() << " cannot be won: the player stopped at "
                         << out.distance << " of " << length << " after " << out.seconds
                         << " s by '" << out.blockedBy << "'";
    if (GetParam() == 5) {
        // The gate that teaches freeing followers: lined up early, its creatures fall to the
        // volleys and their followers reach the goal with the hero.
        EXPECT_GE(out.followers, 3);
    }
    RecordProperty("seconds", std::to_string(out.seconds));
    RecordProperty("followers", out.followers);
    RecordProperty("gold", out.gold);
    RecordProperty("protected_contacts", out.protectedContacts);
}

INSTANTIATE_TEST_SUITE_P(Gates, GatePlayTest, ::testing::ValuesIn(GateIds()),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return "Gate" + std::to_string(info.param);
                         });

}  // namespace
