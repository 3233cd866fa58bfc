// The endless course's generator on small tables of the test's own: the opening, the gaps of
// a run, item pieces, levels repeating, and tables that yield nothing.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "game/configs/GameConfigs.h"
#include "game/gaming/GameEndlessGate.h"
#include "tests/support/TempAssets.h"

using namespace Quorvel::Tobrivanto;
using namespace Quorvel::Tobrivanto::Gaming;

namespace {

// With the start piece at 30, positions can be worked out by hand: a logo at 30 ends at 70, and a
// gap of 20 puts the next piece at 90.
constexpr float kLength = 40.f;  // every piece, as the streaming would measure it

// One piece as Walk received it; start is the head position read before the piece was taken.
struct Handed {
    std::string name;
    float start = 0.f;
};

// A test must call Levels before it builds a gate, since the constructor here writes the block
// table but no level table, and a new gate already has its rules and first pieces queued.
class EndlessGateTest : public ::testing::Test {
protected:
    EndlessGateTest() {
        GameConfigs::Reset();
        // A fixed seed makes the picks between "a" and "b" and the gap lengths repeat from run to
        // run.
        Engine::Random::InitState(7);
        // Id 1 appears twice, so that group offers a choice of two names. No record has id 9,
        // which the tests below use as a group without pieces.
        assets.Write("Configs/BlockData.json", R"([
          {"id": 1, "type": 1, "block_name": "a"},
          {"id": 1, "type": 1, "block_name": "b"},
          {"id": 2, "type": 2, "block_name": "coins"},
          {"id": 4, "type": 4, "block_name": "item"},
          {"id": 5, "type": 5, "block_name": "start"},
          {"id": 6, "type": 6, "block_name": "logo"}])");
    }
    ~EndlessGateTest() override { GameConfigs::Reset(); }

    void Levels(const std::string& json) {
        assets.Write("Configs/EndlessLevelData.json", json);
        // Dropping the loaded configs after the write makes the next gate read this table, even
        // when one test calls Levels several times.
        GameConfigs::Reset();
    }

    // Hands out `n` pieces as the streaming does, each `kLength` long (the start piece 30).
    static std::vector<Handed> Walk(GameEndlessGate& gate, int n) {
        std::vector<Handed> out;
        for (int i = 0; i < n; ++i) {
            const float at = gate.HeadStagePosition();
            // An infinite position means there is nothing to place, so the result may be shorter
            // than n; tests of exhausted tables rely on that.
            if (!std::isfinite(at)) {
                break;
            }
            // The order matters: the position is read first, because taking the piece turns it
            // infinite until SetStageLength reports the length from which the next start follows.
            const std::string name = gate.GetHeadStage().value_or("?");
            EXPECT_FALSE(std::isfinite(gate.HeadStagePosition())) << "waits for the length";
            gate.SetStageLength(name == "start" ? 30.f : kLength);
            out.push_back({name, at});
        }
        return out;
    }

    TestSupport::TempAssets assets;
};

TEST_F(EndlessGateTest, RuleEntriesNeedExactlyThreeWholeNumbers) {
    // Only the form decides: signs are accepted, so "+4#1#-1" parses with a piece count of -1,
    // while a missing, extra, empty or fractional field rejects the entry.
    struct Case {
        const char* text;
        bool parses;
        int32_t id, runs, pieces;
    } cases[] = {
        {"1#2#3", true, 1, 2, 3},    {"+4#1#-1", true, 4, 1, -1}, {"1#2", false, 0, 0, 0},
        {"1#2#3#4", false, 0, 0, 0}, {"", false, 0, 0, 0},        {"1##3", false, 0, 0, 0},
        {"a#2#3", false, 0, 0, 0},   {"1#2#3x", false, 0, 0, 0},  {"1.5#2#3", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const std::optional<EndlessRuleBlock> rule = GameEndlessGate::GetRuleBlockByStr(c.text);
        ASSERT_EQ(rule.has_value(), c.parses) << c.text;
        if (rule) {
            EXPECT_EQ(rule->typeId, c.id);
            EXPECT_EQ(rule->blockCount, c.runs);
            EXPECT_EQ(rule->connectCount, c.pieces);
        }
    }
}

TEST_F(EndlessGateTest, LevelOneOpensWithStartAndLogoThenRunsWithLongGapsAtTheirEnds) {
    Levels(R"([
      {"id": 1, "blocks": ["1#2#3", "bad"], "connectdis": 2.0, "mindis": 10.0, "maxdis": 14.0,
       "itemcount": 0, "startdis": 20.0},
      {"id": 2, "blocks": ["2#1#1"], "connectdis": 1.0, "mindis": 5.0, "maxdis": 5.0,
       "itemcount": 0, "startdis": 99.0}])");
    GameEndlessGate gate;
    EXPECT_EQ(gate.Scene(), "test_endless");
    ASSERT_EQ(gate.RuleDatas().size(), 2u);
    EXPECT_EQ(gate.RuleDatas()[0].blocks.size(), 1u);  // "bad" is left out
    // Nine pieces are start and logo, two runs of three from "1#2#3", and the first piece of level
    // 2, whose start is needed to measure the gap after the eighth.
    const std::vector<Handed> course = Walk(gate, 9);
    ASSERT_EQ(course.size(), 9u);
    EXPECT_EQ(course[0].name, "start");
    EXPECT_EQ(course[0].start, 0.f);
    // No gap after the start piece: the logo begins where it ends.
    EXPECT_EQ(course[1].name, "logo");
    EXPECT_EQ(course[1].start, 30.f);
    EXPECT_EQ(course[2].start, 30.f + kLength + 20.f);

    // Two runs of three: the last piece of each run carries a gap in [10, 14], the others 2.
    int longGaps = 0;
    for (size_t i = 2; i < 8; ++i) {
        EXPECT_TRUE(course[i].name == "a" || course[i].name == "b") << course[i].name;
        // The gap is what remains between two starts once the piece is subtracted: starts at 90
        // and 132 give 132 - 90 - 40 = 2.
        const float gap = course[i + 1].start - course[i].start - kLength;
        if (std::abs(gap - 2.f) < 1e-3f) {
            continue;
        }
        ++longGaps;
        EXPECT_GE(gap, 10.f - 1e-3f);
        EXPECT_LE(gap, 14.f + 1e-3f);
    }
    EXPECT_EQ(longGaps, 2);
    // Then level 2 (no opening of its own).
    EXPECT_EQ(course[8].name, "coins");
    EXPECT_EQ(gate.CurrentLevel(), 2);
}

TEST_F(EndlessGateTest, ItemPiecesLandFurtherInEachTimeAndTheLastLevelRepeats) {
    Levels(R"([
      {"id": 1, "blocks": ["2#1#1"], "connectdis": 1.0, "mindis": 4.0, "maxdis": 4.0,
       "itemcount": 0, "startdis": 5.0},
      {"id": 2, "blocks": ["1#10#1"], "connectdis": 1.0, "mindis": 6.0, "maxdis": 6.0,
       "itemcount": 2, "startdis": 0.0}])");
    GameEndlessGate gate;
    // Level 1 has no items: start, logo, its one piece.
    ASSERT_EQ(gate.PendingStages().size(), 3u);
    for (const auto& s : gate.PendingStages()) {
        EXPECT_NE(s.sName, "item");
    }
    // Handing out all three pieces of level 1 makes the gate queue level 2 by itself.
    Walk(gate, 3);
    for (int round = 0; round < 4; ++round) {
        // Ten pieces and two items: at 10/3 → 3, then 2 × 3.33 + 1 → 7.
        const auto& queue = gate.PendingStages();
        ASSERT_EQ(queue.size(), 12u) << "round " << round;
        // Ten runs of one piece make every ordinary piece the end of its run, so each carries the
        // 6 fixed by equal mindis and maxdis.
        for (size_t i = 0; i < queue.size(); ++i) {
            EXPECT_EQ(queue[i].sName == "item", i == 3 || i == 7) << i;
            EXPECT_EQ(queue[i].sDistance, queue[i].sName == "item" ? 3.f : 6.f) << i;
        }
        EXPECT_EQ(gate.CurrentLevel(), 2);
        // Twelve pieces use up the queue exactly, so each further round checks a refill from the
        // same last level, without a second opening.
        const std::vector<Handed> level = Walk(gate, 12);
        ASSERT_EQ(level.size(), 12u);
        for (const Handed& h : level) {
            EXPECT_TRUE(h.name != "start" && h.name != "logo");
        }
    }
}

TEST_F(EndlessGateTest, TablesThatYieldNoPieceEndTheCourseInsteadOfStallingIt) {
    struct Case {
        const char* levels;
        size_t pieces;  // handed out before the course ends
    } cases[] = {
        {"[]", 0},
        // Only rules that drop or name an empty group; level 1 still opens.
        {R"([{"id": 1, "blocks": ["x", "9#2#2", "1#0#3"], "connectdis": 1.0, "mindis": 1.0,
              "maxdis": 1.0, "itemcount": 3, "startdis": 0.0},
             {"id": 2, "blocks": ["9#1#1"], "connectdis": 1.0, "mindis": 1.0, "maxdis": 1.0,
              "itemcount": 3, "startdis": 0.0}])",
         2},
    };
    for (const Case& c : cases) {
        Levels(c.levels);
        GameEndlessGate gate;
        // Fifty is only an upper limit. The second case stops after start and logo, so a level
        // without block pieces gets no items either, despite its itemcount of 3.
        EXPECT_EQ(Walk(gate, 50).size(), c.pieces) << c.levels;
        EXPECT_EQ(gate.HeadStagePosition(), std::numeric_limits<float>::infinity());
        EXPECT_FALSE(gate.GetHeadStage().has_value());
    }
}

// Where the hero stands says which level it has reached: each level starts where its first
// piece does, the repeated last level keeps its number.
TEST_F(EndlessGateTest, TheLevelAtAPositionIsTheLastOneStartedBeforeIt) {
    Levels(R"([{"id": 1, "blocks": ["1#1#1"], "connectdis": 1.0, "mindis": 2.0, "maxdis": 2.0,
                "itemcount": 0, "startdis": 5.0},
               {"id": 2, "blocks": ["1#1#2"], "connectdis": 1.0, "mindis": 2.0, "maxdis": 2.0,
                "itemcount": 0, "startdis": 0.0}])");
    GameEndlessGate gate;
    EXPECT_EQ(gate.LevelAt(-1.f), 0);
    EXPECT_EQ(gate.LevelAt(0.f), 1);
    // Level 1: start (0-30), logo (30-70, then 5), one piece (75-115, then 2); level 2 from
    // 117: two pieces (117-157, 158-198, then 2); level 2 again from 200.
    const std::vector<Handed> course = Walk(gate, 7);
    ASSERT_EQ(course.size(), 7u);
    EXPECT_EQ(course[3].start, 117.f);
    EXPECT_EQ(course[5].start, 200.f);
    struct Case {
        float at;
        int32_t level;
    } cases[] = {{29.f, 1}, {116.9f, 1}, {117.f, 2}, {199.f, 2}, {250.f, 2}, {1e6f, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(gate.LevelAt(c.at), c.level) << c.at;
    }
}

TEST_F(EndlessGateTest, PiecesOfAGroupWithoutRecordsAreLeftOut) {
    Levels(R"([{"id": 1, "blocks": ["9#3#1", "1#1#2"], "connectdis": 1.0, "mindis": 2.0,
                "maxdis": 2.0, "itemcount": 0, "startdis": 0.0}])");
    GameEndlessGate gate;
    // Group 9 would have given three pieces; only the two from "1#1#2" follow the opening, which
    // makes four and empties the queue.
    const std::vector<Handed> course = Walk(gate, 4);
    ASSERT_EQ(course.size(), 4u);
    EXPECT_EQ(course[0].name, "start");
    EXPECT_EQ(course[1].name, "logo");
    EXPECT_TRUE(course[2].name == "a" || course[2].name == "b");
    EXPECT_TRUE(course[3].name == "a" || course[3].name == "b");
    // The one level repeats, opening again.
    EXPECT_EQ(gate.PendingStages().front().sName, "start");
}

}  // namespace
