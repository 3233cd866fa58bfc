// A session recorded with --record and played back with --replay: the replay runs the same
// runs and leaves the same saved data, starting from the recording's own saved data.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <nlohmann/json.hpp>

#include "tests/support/RunCommand.h"
#include "tests/support/TempAssets.h"

namespace {

using Result = TestSupport::CommandResult;

Result RunGame(const std::string& args) {
    return TestSupport::RunCommand(std::string(TOBRIVANTO_EXE) + " " + args);
}

// Loads a report and drops the parts that differ between two runs of the same session, so that
// what is left can be compared as a whole.
nlohmann::json ReadReport(const std::string& path) {
    std::ifstream in(path);
    if (!in.good()) {
        ADD_FAILURE() << "no report at " << path;
        return nlohmann::json::object();
    }
    nlohmann::json r = nlohmann::json::parse(in);
    // What the machine measured, not what the game did.
    r.erase("frameCpuMs");
    // Erasing a key that isn't there does nothing, so a report without one of these sections is
    // fine.
    r.erase("allocationsPerFrame");
    r.erase("steadyPlay");
    r.erase("boot");
    return r;
}

// Every row of the saved data, in key order.
std::string DumpPrefs(const std::string& dataDir) {
    // Opened read-only so that looking can't create a missing store or alter the one under test.
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2((dataDir + "/prefs.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and it must be closed too;
        // closing null is harmless.
        sqlite3_close(db);
        return "(no store)";
    }
    sqlite3_stmt* st = nullptr;
    // Without a fixed order, two stores with equal rows could give different dumps. If preparing
    // fails, `st` stays null, the loop is skipped and finalizing null does nothing.
    sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs ORDER BY key", -1, &st, nullptr);
    while (st != nullptr && sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < 3; ++c) {
            // SQLite converts a value of another type to text here. The pointer lasts only until
            // the next step, so the text is copied into `out` at once.
            const auto* text = sqlite3_column_text(st, c);
            out += text != nullptr ? reinterpret_cast<const char*>(text) : "(null)";
            out += c < 2 ? "|" : "\n";
        }
    }
    // The statement goes first: sqlite3_close refuses to close a connection that still has one
    // open.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// `name` becomes the end of the test's name, so it must be unique and hold only letters, digits or
// underscores. `flags` go to the recording run alone.
struct ReplayCase {
    const char* name;
    const char* flags;
};

class ReplayScenarioTest : public ::testing::TestWithParam<ReplayCase> {};

TEST_P(ReplayScenarioTest, TheReplayPlaysTheSameRunsAndSavesTheSame) {
    TestSupport::TempDataDir recorded;
    TestSupport::TempDataDir replayed;
    const std::string file = recorded.dir() + "/session.replay";
    // An earlier session leaves saved data behind: the recording starts from it.
    const std::string offline = " --leaderboard-url http://127.0.0.1:9";
    // Both sessions use the same folder, so the recorded one begins with the rows this one saved.
    Result r = RunGame("--headless --autoplay --seconds 12 --data-dir " + recorded.dir() + offline);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    r = RunGame(std::string("--headless --seed 7 ") + GetParam().flags + offline + " --data-dir " +
                recorded.dir() + " --record " + file + " --report " + recorded.dir() + "/r.json");
    ASSERT_EQ(r.exitCode, 0) << r.output;

    // The replay gets no seed, gate, mode or headless flag, so these must come from the recording.
    // Its data folder is a new one, because a folder with saved data is refused.
    r = RunGame("--replay " + file + " --data-dir " + replayed.dir() + " --report " +
                replayed.dir() + "/r.json");
    ASSERT_EQ(r.exitCode, 0) << r.output;

    const nlohmann::json a = ReadReport(recorded.dir() + "/r.json");
    const nlohmann::json b = ReadReport(replayed.dir() + "/r.json");
    // Two reports without a run would also be equal and prove nothing.
    ASSERT_GE(a["runs"]["played"].get<int>(), 1) << a.dump(2);
    EXPECT_EQ(a, b) << a.dump(2) << "\n---\n" << b.dump(2);
    // The replay's folder began empty, so equal dumps also show that the rows from before the
    // recording were carried over.
    EXPECT_EQ(DumpPrefs(recorded.dir()), DumpPrefs(replayed.dir()));
}

INSTANTIATE_TEST_SUITE_P(Sessions, ReplayScenarioTest,
                         ::testing::Values(ReplayCase{"Gate", "--autoplay --gate 3 --seconds 25"},
                                           ReplayCase{"Endless",
                                                      "--endless --autoplay --seconds 25"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReplayRefusalTest, AReplayNeverWritesOverSavedDataAndRefusesWhatIsNoRecording) {
    TestSupport::TempDataDir data;
    const std::string file = data.dir() + "/session.replay";
    Result r =
        RunGame("--headless --autoplay --seconds 3 --data-dir " + data.dir() + " --record " + file);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // Taken after the recording has ended, as that session saves data of its own.
    const std::string before = DumpPrefs(data.dir());

    r = RunGame("--replay " + file + " --data-dir " + data.dir());
    EXPECT_EQ(r.exitCode, 8) << r.output;
    EXPECT_NE(r.output.find("already holds saved data"), std::string::npos) << r.output;
    // A refusal must come before anything is saved; comparing every row shows that, which the exit
    // code alone can't.
    EXPECT_EQ(DumpPrefs(data.dir()), before);

    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // game reads it.
    std::ofstream(data.dir() + "/garbage.replay") << "not a replay\n";
    r = RunGame("--replay " + data.dir() + "/garbage.replay");
    EXPECT_EQ(r.exitCode, 8) << r.output;
}

}  // namespace
