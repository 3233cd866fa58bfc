// The difficulty tool: what a run's report means, what the runs of a gate add up to, and the
// documents it writes.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tools/difficulty/Curve.h"

namespace {

using namespace Tobrivanto::Difficulty;
using Outcome = GateRun::Outcome;

// The scene is the same for each gate built here, and the table rows expected in the last test
// contain it.
Gate MakeGate(int32_t id, const std::string& name, bool bonus) {
    Gate g;
    g.id = id;
    g.name = name;
    g.scene = "Meadow";
    g.bonus = bonus;
    return g;
}

// Wraps the text of a run list into a session report. `runs` has to be a JSON array as text; the
// braces closing "runs" and the root are added after it, and malformed text makes parse throw.
nlohmann::json Report(const std::string& runs) {
    return nlohmann::json::parse(R"({"frames": 100, "runs": {"list": )" + runs + "}}");
}

TEST(DifficultyCurveTest, ARunsResultIsReadFromItsGatesEntry) {
    struct Case {
        const char* list;
        Outcome outcome;
        const char* problem;  // part of the problem of a broken run
    };
    // The first entry is read again below through cases[0] for its seconds, gold and followers, so
    // it has to stay first.
    const Case cases[] = {
        {R"([{"gate": 4, "result": "won", "seconds": 30.5, "gold": 12, "followers": 3}])",
         Outcome::Won, ""},
        {R"([{"gate": 4, "result": "failed", "distance": 120}])", Outcome::Lost, ""},
        // Still on when the session's time ran out: not a death.
        {R"([{"gate": 4, "result": "unfinished"}])", Outcome::TimedOut, ""},
        // A revive taken makes the run worthless for a curve without revives.
        {R"([{"gate": 4, "result": "won", "revives": 1}])", Outcome::Broken, "revive"},
        {R"([{"gate": 5, "result": "won"}])", Outcome::Broken, "no run on gate 4"},
        {R"([])", Outcome::Broken, "no run on gate 4"},
        {R"([{"gate": 4, "result": "ended"}])", Outcome::Broken, "'ended'"},
    };
    for (const Case& c : cases) {
        // Gate 4 is the gate asked for and 7 the seed, which has to come back whatever the
        // outcome, broken runs included.
        const GateRun run = ReadRun(Report(c.list), 4, 7);
        EXPECT_EQ(run.outcome, c.outcome) << c.list;
        EXPECT_EQ(run.seed, 7u);
        // An empty string is found at position 0 of any text, so this check only bites for the
        // broken cases, whose problem must name the cause.
        EXPECT_NE(run.problem.find(c.problem), std::string::npos) << c.list << ": " << run.problem;
    }
    const GateRun won = ReadRun(Report(cases[0].list), 4, 1);
    EXPECT_DOUBLE_EQ(won.seconds, 30.5);
    EXPECT_EQ(won.gold, 12);
    EXPECT_EQ(won.followers, 3);
    // A report without a "runs" entry gives a broken run and not an exception.
    EXPECT_EQ(ReadRun(nlohmann::json::object(), 4, 1).outcome, Outcome::Broken);
}

TEST(DifficultyCurveTest, AGatesFiguresCountItsRunsButNotTheBrokenOnes) {
    // Gate 2 is a bonus gate that gets no runs; gate 3 gets a loss but has no course.
    std::vector<Gate> gates = {MakeGate(1, "1", false), MakeGate(2, "2", true),
                               MakeGate(3, "3", false)};
    // start 0-30, a gap of 10, road 40-80, narrow(2:3) 80-110, goal 110-120.
    gates[0].course = LayOut({"start", "10", "road", "narrow(2:3)", "goal"},
                             [](const std::string& name) { return name == "road" ? 40.0 : 30.0; });
    // The lambda answers 30 for the goal too, so its end is set by hand to the 120 of the layout
    // above.
    gates[0].course.back().end = 120;
    std::vector<GateRun> runs;
    auto add = [&](int32_t gate, Outcome o, double seconds, double distance, int64_t gold,
                   int32_t followers) {
        GateRun r;
        r.gate = gate;
        r.outcome = o;
        r.seconds = seconds;
        r.distance = distance;
        r.gold = gold;
        r.followers = followers;
        runs.push_back(r);
    };
    add(1, Outcome::Won, 30, 500, 10, 2);
    add(1, Outcome::Won, 34, 500, 20, 4);
    add(1, Outcome::Lost, 12, 200, 6, 0);
    // 79.5 still lies on the road, which ends at 80, but the loss is charged to the narrow piece.
    // With the loss at 95 that makes two for it.
    add(1, Outcome::Lost, 8, 79.5, 0, 0);  // touching what begins the next piece
    add(1, Outcome::Lost, 7, 95, 0, 0);
    // Gold and followers are large so that a broken run slipping into the means would show at
    // once.
    add(1, Outcome::Broken, 0, 0, 999, 99);
    add(1, Outcome::TimedOut, 240, 300, 0, 0);
    add(9, Outcome::Won, 1, 1, 1, 1);  // not in the table
    add(3, Outcome::Lost, 5, 80, 0, 0);

    // The result has one entry for each gate of the table, in its order; the run on gate 9 adds
    // none.
    const std::vector<GateFigures> f = Summarise(gates, runs);
    ASSERT_EQ(f.size(), 3u);
    ASSERT_EQ(gates[0].course.size(), 4u);
    EXPECT_EQ(gates[0].course[2].name, "narrow");
    EXPECT_DOUBLE_EQ(gates[0].course[1].begin, 40.0);
    EXPECT_DOUBLE_EQ(gates[0].course[2].begin, 80.0);
    EXPECT_DOUBLE_EQ(gates[0].course[2].end, 110.0);
    EXPECT_EQ(f[0].runs, 7);
    EXPECT_EQ(f[0].wins, 2);
    EXPECT_EQ(f[0].losses, 3);
    EXPECT_EQ(f[0].timeouts, 1);
    EXPECT_EQ(f[0].broken, 1);
    // Seven runs less the broken one leave six. The timeout stays in the divisor although it is
    // neither a win nor a loss.
    EXPECT_DOUBLE_EQ(f[0].winRate, 2.0 / 6.0);
    // The time over the wins only; gold and followers over the six runs that count.
    EXPECT_DOUBLE_EQ(f[0].meanWinSeconds, 32.0);
    // (10 + 20 + 6) / 6 = 6 gold, and below it (2 + 4) / 6 = 1 follower.
    EXPECT_DOUBLE_EQ(f[0].meanGold, 6.0);
    EXPECT_DOUBLE_EQ(f[0].meanFollowers, 1.0);
    // The timeout's distance of 300 is left out, since that run did not end in a loss.
    EXPECT_DOUBLE_EQ(f[0].meanLossDistance, (200.0 + 79.5 + 95.0) / 3.0);
    // Two losses on the narrow passage; one past the goal's end counts on the last piece.
    EXPECT_EQ(f[0].deadliest, "narrow (piece 3)");
    EXPECT_EQ(f[0].deadliestLosses, 2);
    EXPECT_EQ(f[2].deadliestLosses, 0) << "a gate whose course is not known";
    // A gate nobody played, and one nobody won.
    EXPECT_EQ(f[1].runs, 0);
    // With no runs to divide by, the rate has to be 0 and not the NaN of 0 / 0.
    EXPECT_DOUBLE_EQ(f[1].winRate, 0.0);
    EXPECT_DOUBLE_EQ(f[2].winRate, 0.0);
    EXPECT_DOUBLE_EQ(f[2].meanWinSeconds, 0.0);
    // The aim: 100 % on the first gate falling to 50 % on the sixtieth; bonus gates 100 %.
    EXPECT_DOUBLE_EQ(f[0].target, 1.0);
    EXPECT_DOUBLE_EQ(f[1].target, 1.0);
    // The second argument is the gate's place counted from 0, so 59 is the sixtieth gate. Place 29
    // gives 1 - 0.5 * 29 / 59, about 0.754.
    EXPECT_NEAR(TargetRate(gates[0], 59), 0.5, 1e-12);
    EXPECT_NEAR(TargetRate(gates[0], 29), 1.0 - 0.5 * 29.0 / 59.0, 1e-12);
    EXPECT_DOUBLE_EQ(TargetRate(gates[1], 59), 1.0);
}

TEST(DifficultyCurveTest, TheGateTableIsReadInPlayOrderAndARecordWithoutAnIdIsRefused) {
    const auto table = nlohmann::json::parse(
        R"([{"id": 2, "name": "two", "scene": "Dusk", "gate_icon_type": 1, "gate_tip": "t"},
            {"id": 1, "gate_icon_type": 2}])");
    // The order is that of the array and not of the ids, so id 2 stays first. The second record
    // has no name and falls back to its id as text.
    const std::vector<Gate> gates = ReadGates(table);
    ASSERT_EQ(gates.size(), 2u);
    EXPECT_EQ(gates[0].id, 2);
    EXPECT_EQ(gates[0].name, "two");
    EXPECT_TRUE(gates[0].bonus);
    EXPECT_FALSE(gates[1].bonus);  // a new scene is not a bonus
    EXPECT_EQ(gates[1].name, "1");
    EXPECT_THROW(ReadGates(nlohmann::json::parse(R"([{"name": "x"}])")), std::runtime_error);
    // A root that is not an array is refused with the same exception type as a missing id.
    EXPECT_THROW(ReadGates(nlohmann::json::object()), std::runtime_error);
}

TEST(DifficultyCurveTest, TheTableReplacesOnlyItsOwnPartOfTheDocument) {
    const std::string first = MergeTable("", "| a |\n");
    EXPECT_NE(first.find("difficulty.svg"), std::string::npos) << first;
    EXPECT_NE(first.find("| a |\n"), std::string::npos) << first;

    // Puts handwritten text around the generated part. Cutting at the first "<!--" drops what a
    // fresh document has ahead of it, so the notes stand directly before the part that the next
    // merge replaces.
    const std::string edited = "# Notes\n\nWhat was tuned.\n\n" +
                               MergeTable("", "| a |\n").substr(first.find("<!--")) +
                               "\nMore notes.\n";
    const std::string again = MergeTable(edited, "| b |\n");
    EXPECT_EQ(again.find("| a |"), std::string::npos) << again;
    EXPECT_NE(again.find("| b |\n"), std::string::npos) << again;
    EXPECT_EQ(again.find("# Notes\n\nWhat was tuned.\n\n"), 0u) << again;
    EXPECT_NE(again.find("\nMore notes.\n"), std::string::npos) << again;
    // Merging the same table again must change nothing, or repeated runs would keep altering the
    // document.
    EXPECT_EQ(MergeTable(again, "| b |\n"), again);
}

TEST(DifficultyCurveTest, ThePlotAndTableShowEveryGate) {
    std::vector<Gate> gates;
    std::vector<GateRun> runs;
    for (int32_t id = 1; id <= 12; ++id) {
        gates.push_back(MakeGate(id, id == 5 ? "<5>" : std::to_string(id), id == 5));
        GateRun r;
        r.gate = id;
        // Gates 3, 6, 9 and 12 are lost and so have no win time to plot.
        r.outcome = id % 3 == 0 ? Outcome::Lost : Outcome::Won;
        r.seconds = 30;
        runs.push_back(r);
    }
    const std::vector<GateFigures> f = Summarise(gates, runs);
    CurveSetup setup{"scripts/difficulty", 1, "0.60"};
    const std::string svg = Svg(f, setup);
    EXPECT_EQ(svg.rfind("<svg", 0), 0u);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
    EXPECT_EQ(svg.find("nan"), std::string::npos) << "a gate without a win has no time to plot";
    EXPECT_NE(svg.find("&lt;5&gt;"), std::string::npos) << "names are escaped";
    size_t bars = 0;
    for (size_t at = svg.find("<title>gate "); at != std::string::npos;
         at = svg.find("<title>gate ", at + 1)) {
        ++bars;
    }
    EXPECT_EQ(bars, gates.size());
    const std::string md = MarkdownTable(f, setup);
    // The first column is the id, as gate 5's row below starts with 5 although its name is "<5>".
    // The empty cell is where a bonus gate is marked, and the percentage after it is the measured
    // win rate.
    EXPECT_NE(md.find("| 3 | Meadow |  | 0 % |"), std::string::npos) << md;
    EXPECT_NE(md.find("| 5 | Meadow | bonus | 100 % | 100 % |"), std::string::npos) << md;
}

}  // namespace
