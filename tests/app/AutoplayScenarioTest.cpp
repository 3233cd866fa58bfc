// The real executable played by its own bot, headless on the virtual clock: the runs it
// plays show in the report as the game counted them.
#include <fstream>
#include <limits>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/prefs/PrefsStore.h"
#include "tests/support/RunCommand.h"
#include "tests/support/TempAssets.h"

namespace {

using Result = TestSupport::CommandResult;

Result RunGame(const std::string& args) {
    return TestSupport::RunCommand(std::string(TOBRIVANTO_EXE) + " " + args);
}

// Plays with `flags` and returns the report's "runs" section.
nlohmann::json PlayAndReport(const std::string& flags) {
    TestSupport::TempDataDir data;
    const std::string report = data.dir() + "/r.json";
    const Result r =
        RunGame("--headless " + flags + " --report " + report + " --data-dir " + data.dir());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::ifstream in(report);
    if (!in.good()) {
        ADD_FAILURE() << "no report";
        return nlohmann::json::object();
    }
    return nlohmann::json::parse(in)["runs"];
}

TEST(AutoplayScenarioTest, TheBotWinsTheFirstGateAndGoesOnToTheNext) {
    const nlohmann::json runs = PlayAndReport("--autoplay --seconds 75");
    ASSERT_TRUE(runs.is_object()) << runs.dump();
    const nlohmann::json& list = runs["list"];
    ASSERT_GE(list.size(), 2u) << runs.dump(2);
    EXPECT_EQ(runs["played"].get<size_t>(), list.size());
    EXPECT_GE(runs["wins"].get<int>(), 1) << runs.dump(2);
    EXPECT_LE(runs["wins"].get<int>() + runs["fails"].get<int>(), int(list.size()));
    EXPECT_EQ(list[0]["gate"], 1);
    EXPECT_EQ(list[0]["result"], "won") << runs.dump(2);
    EXPECT_GT(list[0]["distance"].get<double>(), 10.0);
    // A win moves the player on: the next run is on the next gate.
    EXPECT_EQ(list[1]["gate"], 2) << runs.dump(2);
}

TEST(AutoplayScenarioTest, WithAGateTheBotStartsThereAndTheBootRunIsCounted) {
    // The boot starts this run in the controller's first frames, before any touch.
    const nlohmann::json runs = PlayAndReport("--autoplay --gate 5 --seconds 45");
    ASSERT_TRUE(runs.is_object()) << runs.dump();
    const nlohmann::json& list = runs["list"];
    ASSERT_GE(list.size(), 1u) << runs.dump(2);
    EXPECT_EQ(list[0]["gate"], 5);
    EXPECT_EQ(list[0]["result"], "won") << runs.dump(2);
    EXPECT_GT(list[0]["gold"].get<int64_t>(), 0) << runs.dump(2);
    EXPECT_GE(runs["goldGained"].get<int64_t>(), list[0]["gold"].get<int64_t>()) << runs.dump(2);
    // Gate 5 teaches freeing followers; the run's time is game time from the start to the goal.
    EXPECT_GT(list[0]["followers"].get<int>(), 0) << runs.dump(2);
    EXPECT_GT(list[0]["seconds"].get<double>(), 10.0) << runs.dump(2);
    EXPECT_LT(list[0]["seconds"].get<double>(), 45.0) << runs.dump(2);
    EXPECT_EQ(list[0]["revives"], 0) << runs.dump(2);
}

// A clumsy player (the lowest bot skill) dies somewhere in the first gates. Declining the
// revive makes that death the run's end, a loss, and `--runs 1` quits there; taking it plays
// the same run on past the same death.
TEST(AutoplayScenarioTest, TheBotDeclinesOrTakesTheReviveAsToldAndQuitsAfterTheRun) {
    nlohmann::json lost;
    std::string flags;
    for (int gate = 1; gate <= 12 && lost.is_null(); ++gate) {
        const std::string f = "--autoplay --bot-skill 0.05 --seed 2 --gate " +
                              std::to_string(gate) + " --runs 1 --seconds 120";
        TestSupport::TempDataDir data;
        const std::string report = data.dir() + "/r.json";
        const Result r = RunGame("--headless " + f + " --revive decline --report " + report +
                                 " --data-dir " + data.dir());
        ASSERT_EQ(r.exitCode, 0) << r.output;
        std::ifstream in(report);
        const nlohmann::json j = nlohmann::json::parse(in);
        const nlohmann::json& list = j["runs"]["list"];
        ASSERT_EQ(list.size(), 1u) << "--runs 1 plays one run: " << j["runs"].dump(2);
        EXPECT_NE(list[0]["result"], "unfinished") << j["runs"].dump(2);
        EXPECT_EQ(list[0]["revives"], 0) << j["runs"].dump(2);
        if (list[0]["result"] == "failed") {
            lost = list[0];
            flags = f;
            // The session ends at the death, not at --seconds.
            EXPECT_LT(j["frames"].get<double>() / 60.0, list[0]["seconds"].get<double>() + 15.0)
                << j.dump(2);
        }
    }
    ASSERT_FALSE(lost.is_null()) << "the clumsiest bot won every one of the first gates";
    EXPECT_GT(lost["seconds"].get<double>(), 0.5) << lost.dump();

    const nlohmann::json runs = PlayAndReport(flags + " --revive take");
    ASSERT_EQ(runs["list"].size(), 1u) << runs.dump(2);
    const nlohmann::json& revived = runs["list"][0];
    EXPECT_EQ(revived["gate"], lost["gate"]);
    EXPECT_EQ(revived["revives"], 1) << runs.dump(2);
    EXPECT_GT(revived["distance"].get<double>(), lost["distance"].get<double>()) << runs.dump(2);
}

TEST(AutoplayScenarioTest, EndlessStartsAnEndlessRunForAFreshPlayer) {
    const nlohmann::json runs = PlayAndReport("--endless --autoplay --seconds 40");
    ASSERT_TRUE(runs.is_object()) << runs.dump();
    const nlohmann::json& list = runs["list"];
    ASSERT_GE(list.size(), 1u) << runs.dump(2);
    for (const auto& run : list) {
        EXPECT_EQ(run.value("endless", false), true) << runs.dump(2);
    }
    EXPECT_GT(list[0]["distance"].get<double>(), 20.0) << runs.dump(2);
    EXPECT_EQ(runs["fails"], 0) << "an endless run is not a failure: " << runs.dump(2);
    for (const auto& run : list) {
        EXPECT_NE(run["result"], "failed") << runs.dump(2);
    }
    // The endless course is rich in gold; what the hero picks up is the game's own count.
    EXPECT_GT(list[0]["gold"].get<int64_t>(), 0) << runs.dump(2);
}

TEST(AutoplayScenarioTest, BadGateAndBotChoicesStopBeforeTheGameStarts) {
    TestSupport::TempDataDir data;
    struct Case {
        const char* flags;
        int exitCode;  // -1: any non-zero
        const char* says;
    };
    for (const Case& c :
         {Case{"--gate 999", 7, "there is no gate 999"}, Case{"--gate 0", 7, "there is no gate 0"},
          Case{"--gate 3 --endless", -1, "--endless"}, Case{"--revive decline", -1, "--autoplay"},
          Case{"--autoplay --revive maybe", -1, "take"},
          Case{"--autoplay --bot-skill 0", -1, "--bot-skill"},
          Case{"--bot-skill 0.5", -1, "--autoplay"}, Case{"--runs 0", -1, "--runs"}}) {
        const Result r =
            RunGame(std::string("--headless --frames 5 ") + c.flags + " --data-dir " + data.dir());
        if (c.exitCode < 0) {
            EXPECT_NE(r.exitCode, 0) << c.flags;
        } else {
            EXPECT_EQ(r.exitCode, c.exitCode) << c.flags << "\n" << r.output;
        }
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.flags << "\n" << r.output;
    }
}

// The id of the shipped gate table's last gate.
int LastGateId() {
    std::ifstream in(TOBRIVANTO_SOURCE_DIR "/assets/Configs/GateData.json");
    const nlohmann::json table = nlohmann::json::parse(in, nullptr, false);
    return table.is_array() && !table.empty() ? table.back().value("id", 0) : 0;
}

// A save naming what the tables lack (a gate past the last, a hero and an action no table
// has, both in use) with a wallet at its largest: the game repairs it, plays a run on the last
// gate that moves and ends, saves the repairs, and a pick-up neither wraps the wallet nor
// overflows.
TEST(AutoplayScenarioTest, ASaveTheTablesNoLongerMatchIsRepairedAndPlays) {
    TestSupport::TempDataDir data;
    const std::string db = data.dir() + "/prefs.sqlite";
    const int64_t most = std::numeric_limits<int64_t>::max();
    {
        auto store = Engine::PrefsStore::Open(db);
        store->SetInt("current_gate", 9999);
        store->SetString("local_hero_data",
                         R"({"heroList":[{"id":999,"isUnlock":true,"isNew":false,)"
                         R"("watchAdsNum":2147483647}],"heroActionList":[],)"
                         R"("mUsedHeroId":999,"mUsedHeroActionId":999})");
        store->SetString("user_items",
                         R"({"items":[{"id":10000,"n":)" + std::to_string(most) + "}]}");
        store->SetString("misc_data",
                         R"({"createMills":-9223372036854775807,)"
                         R"("lastLoginMills":9223372036854775807,"maxEndlessDis":-3})");
        ASSERT_TRUE(store->Save());
    }
    const std::string report = data.dir() + "/r.json";
    const Result r = RunGame("--headless --autoplay --seconds 40 --report " + report +
                             " --data-dir " + data.dir());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("runtime error"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("The saved gate 9999 is not in the gate table"), std::string::npos);
    std::ifstream in(report);
    const nlohmann::json runs = nlohmann::json::parse(in)["runs"];
    const nlohmann::json& list = runs["list"];
    ASSERT_GE(list.size(), 1u) << runs.dump(2);
    const int last = LastGateId();
    ASSERT_GT(last, 1);
    EXPECT_EQ(list[0]["gate"], last) << runs.dump(2);
    EXPECT_NE(list[0]["result"], "unfinished") << runs.dump(2);
    EXPECT_GT(list[0]["distance"].get<double>(), 10.0) << runs.dump(2);
    EXPECT_GT(list[0]["gold"].get<int64_t>(), 0) << runs.dump(2);

    auto store = Engine::PrefsStore::Open(db);
    EXPECT_EQ(store->GetInt("current_gate"), last);
    const auto heroes = nlohmann::json::parse(store->GetString("local_hero_data"));
    EXPECT_EQ(heroes["mUsedHeroId"], 1);
    EXPECT_EQ(heroes["mUsedHeroActionId"], 1);
    EXPECT_EQ(store->GetString("user_items"),
              R"({"items":[{"id":10000,"n":)" + std::to_string(most) + "}]}");
    const auto misc = nlohmann::json::parse(store->GetString("misc_data"));
    EXPECT_EQ(misc["maxEndlessDis"], 0);
    EXPECT_GT(misc["createMills"].get<int64_t>(), 0);
}

}  // namespace
