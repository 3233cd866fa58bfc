// `tobrivanto --headless --seconds 5` boots in order: the test reads the game's own log file.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/platform/DeviceId.h"
#include "engine/prefs/PrefsStore.h"
#include "tests/support/RunCommand.h"
#include "tests/support/TempAssets.h"

namespace {

// The output is appended, so a caller that reuses its string must clear it first. The environment
// text is pasted directly before the program's path and has to end with a space.
int RunGame(const std::string& args, std::string& output, const std::string& environment = "") {
    TestSupport::CommandResult r =
        TestSupport::RunCommand(environment + std::string(TOBRIVANTO_EXE) + " " + args);
    output += r.output;
    return r.exitCode;
}

// Keeps what follows the marker wherever it stands in a line, so a prefix added by the logger does
// not matter. A log file that cannot be opened gives an empty list, which then fails the
// comparison in the test.
std::vector<std::string> BootLinesOf(const std::string& logFile) {
    std::ifstream in(logFile);
    std::vector<std::string> out;
    const std::string marker = "GameMain: ";
    for (std::string line; std::getline(in, line);) {
        if (const size_t at = line.find(marker); at != std::string::npos) {
            out.push_back(line.substr(at + marker.size()));
        }
    }
    return out;
}

TEST(BootExecutableTest, FiveHeadlessSecondsBootInOrderAndLeaveTheServicesTrail) {
    TestSupport::TempDataDir data;
    std::string output;
    ASSERT_EQ(RunGame("--headless --seconds 5 --data-dir " + data.dir(), output), 0) << output;
    const std::vector<std::string> lines = BootLinesOf(data.dir() + "/tobrivanto.log");
    std::vector<std::string> expected{"analytics started",       "AdManager.InitAds",
                                      "utility service started", "time scale 1",
                                      "SoundManager.Init",       "QuestManager.Init",
                                      "ItemManager.Init",        "UserDataManager.Init"};
    // The log itself tells which kind of build ran, so the same test passes with and without a UI
    // manager. One line with the message is enough to switch the expectation.
    bool withUI = true;
    for (const auto& line : lines) {
        withUI = withUI && line.find("no UI manager") == std::string::npos;
    }
    if (withUI) {
        expected.insert(expected.end(), {"UIManager.Init", "UIManager.ShowWindow MainUIWindow"});
    } else {
        expected.push_back("this build has no UI manager; the boot goes on without one");
    }
    expected.insert(expected.end(),
                    {"GameController.SetRole 1", "RealTimeTimer.Register 1", "boot done"});
    // Waiting lines appear only when something comes late; they are not part of the order.
    std::vector<std::string> steps;
    for (const auto& line : lines) {
        // Searching backwards from position 0 can match at the very start only, so this is a
        // prefix test.
        if (line.rfind("waiting for", 0) != 0) {
            steps.push_back(line);
        }
    }
    // The whole lists are compared, so a missing, extra, repeated or swapped boot step fails here.
    EXPECT_EQ(steps, expected) << output;

    std::ifstream analytics(data.dir() + "/analytics.jsonl");
    std::string first;
    ASSERT_TRUE(std::getline(analytics, first));
    EXPECT_NE(first.find("\"event\":\"launch\""), std::string::npos) << first;
    std::ifstream id(data.dir() + "/device_id");
    std::string deviceId;
    ASSERT_TRUE(std::getline(id, deviceId));
    EXPECT_TRUE(Engine::DeviceId::IsUuid(deviceId)) << deviceId;
}

TEST(BootExecutableTest, ABrokenTableStopsTheGameWithAnErrorNamingIt) {
    TestSupport::TempDataDir data;
    TestSupport::TempAssets assets;
    // The whole content, with one field of one record mistyped.
    const std::string copy =
        std::string("cp -r ") + TOBRIVANTO_SOURCE_DIR + "/assets/. " + assets.dir() + "/";
    // The copy has to succeed before the broken table is written over it; in the other order the
    // shipped table would replace the broken one.
    ASSERT_EQ(std::system(copy.c_str()), 0);
    assets.Write("Configs/GateData.json",
                 R"([{"id": 1, "name": "1", "scene": "Meadow", "theme_color_1": "red",
                      "theme_emission_1": 0, "theme_color_2": 0, "theme_emission_2": 0,
                      "gate_icon_type": 0, "gate_tip": "", "unlock": "", "stages": []}])");
    std::string output;
    EXPECT_EQ(
        RunGame("--headless --seconds 5 --assets " + assets.dir() + " --data-dir " + data.dir(),
                output),
        6);
    EXPECT_NE(output.find("Configs/GateData: record 0 (id 1): field 'theme_color_1'"),
              std::string::npos)
        << output;
    // Time scale is the fourth step of a normal boot, so its absence shows that the game stopped
    // before getting that far.
    EXPECT_EQ(output.find("GameMain: time scale 1"), std::string::npos) << output;
}

// A file that does not exist yet reads as empty text. The polling loop below depends on that,
// because the child process may not have created its output file when the first look is taken.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Two copies of the game on one data folder: the second is told and saves nothing, so the
// first one's progress is never written over; once the first has crashed (killed), its lock
// is gone and the next copy saves again.
TEST(BootExecutableTest, ASecondCopyOnTheSameDataFolderSavesNothingUntilTheFirstEnds) {
    TestSupport::TempDataDir data;
    const std::string db = data.dir() + "/prefs.sqlite";
    {
        auto store = Engine::PrefsStore::Open(db);
        store->SetInt("current_gate", 1);
        ASSERT_TRUE(store->Save());
    }
    // The first copy idles on the home screen until it is killed.
    const std::string logFile = data.dir() + "/first.out";
    const pid_t first = fork();
    // The child must not return into the test code. It redirects its output and replaces itself
    // with the game.
    if (first == 0) {
        const int out = open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(out, 2);
        // The huge frame count keeps this copy running until it is killed. The argument list is
        // variadic, so its end has to be a null of pointer type, hence the cast.
        execl(TOBRIVANTO_EXE, TOBRIVANTO_EXE, "--headless", "--frames", "1000000000", "--data-dir",
              data.dir().c_str(), static_cast<char*>(nullptr));
        // Reached only if execl failed. _Exit ends the child without running the destructors and
        // exit handlers it inherited from the test process.
        std::_Exit(127);
    }
    ASSERT_GT(first, 0);
    // Looks up to 600 times, 50 ms apart, so a boot gets at least 30 seconds. The assertion after
    // the loop tells a finished boot from a timeout.
    for (int i = 0; i < 600 && ReadFile(logFile).find("GameMain: boot done") == std::string::npos;
         ++i) {
        usleep(50000);
    }
    ASSERT_NE(ReadFile(logFile).find("GameMain: boot done"), std::string::npos);

    // The second wins gate 1, which would move the saved gate on to 2.
    const std::string play = "--headless --autoplay --gate 1 --seconds 30 --data-dir " +
                             data.dir() + " --report " + data.dir() + "/second.json";
    std::string output;
    EXPECT_EQ(RunGame(play, output), 0) << output;
    // Replacing the child's program keeps its process id, so the number from fork is the one the
    // message must name.
    EXPECT_NE(output.find("Another copy of the game (process " + std::to_string(first) + ")"),
              std::string::npos)
        << output;
    // The win has to be proven, otherwise an unchanged gate would say nothing about whether the
    // second copy held back its save.
    EXPECT_NE(ReadFile(data.dir() + "/second.json").find("\"wins\": 1"), std::string::npos);

    // SIGKILL cannot be caught, so the game gets no chance to release anything itself. Waiting for
    // the child makes sure the process has ended before the next copy starts.
    kill(first, SIGKILL);
    waitpid(first, nullptr, 0);
    // The temporary store is destroyed at the end of the statement, so the test does not hold the
    // database open during the next run.
    EXPECT_EQ(Engine::PrefsStore::Open(db)->GetInt("current_gate"), 1)
        << "the second copy wrote over the first one's progress";

    // RunGame appends, and the earlier message about another copy would otherwise fail the check
    // below.
    output.clear();
    EXPECT_EQ(RunGame(play, output), 0) << output;
    EXPECT_EQ(output.find("Another copy"), std::string::npos) << output;
    EXPECT_EQ(Engine::PrefsStore::Open(db)->GetInt("current_gate"), 2);
}

std::string ShippedText(const std::string& path) {
    return ReadFile(std::string(TOBRIVANTO_SOURCE_DIR) + "/assets/" + path);
}

// Changes the first occurrence only. If the shipped text no longer contains the pattern the test
// fails here, instead of running the game on unbroken content.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Broken content in front of the shipped one: the game stops with a content error naming the
// file, the path and the field (6 for the tables, 2 for a scene), or logs what play can go on
// without; it never crashes.
TEST(BootExecutableTest, BrokenContentIsAContentErrorNeverACrash) {
    std::string deepScene = R"({"objects": [)";
    // Each round opens an object and an array, so the text nests about 200,000 levels deep against
    // a limit of 256.
    for (int i = 0; i < 100'000; ++i) {
        deepScene += R"({"name": "L", "children": [)";
    }
    // The closing brackets match the opening ones, so the depth is the one thing wrong with this
    // scene.
    for (int i = 0; i < 100'000; ++i) {
        deepScene += "]}";
    }
    deepScene += "]}";
    struct Case {
        std::string file, text;
        int exitCode;
        std::string expected;
    };
    // 1e999 is valid JSON syntax but too large for a double, so the number itself is refused. The
    // last case expects exit code 0: a bad leaderboard address is reported, and the game still
    // runs.
    const Case cases[] = {
        {"Configs/RoleData.json",
         Replaced(ShippedText("Configs/RoleData.json"), "\"speed\": 10.0", "\"speed\": 1e999"), 6,
         "Configs/RoleData: [0].speed: field 'speed': not valid JSON"},
        {"Scenes/Main.json",
         Replaced(ShippedText("Scenes/Main.json"), "\"position\": [", "\"position\": [1e999, "), 2,
         "Scenes/Main: objects["},
        {"Scenes/Main.json", deepScene, 2, "arrays and objects nest deeper than 256 levels"},
        {"Configs/ItemData.json", Replaced(ShippedText("Configs/ItemData.json"), "10000", "9999"),
         6, "the currency 10000 is missing from the item table"},
        {"Configs/GeneralConfig.json",
         Replaced(ShippedText("Configs/GeneralConfig.json"), "http://127.0.0.1:8765/leaderboard",
                  "127.0.0.1 leaderboard"),
         0, "'127.0.0.1 leaderboard' is not an http(s) address"},
    };
    for (const Case& c : cases) {
        // Fresh folders for each case keep a save or a broken file from reaching the next one.
        TestSupport::TempDataDir data;
        TestSupport::TempAssets assets;
        assets.Write(c.file, c.text);
        std::string output;
        const int code = RunGame("--headless --seconds 2 --data-dir " + data.dir(), output,
                                 "TOBRIVANTO_ASSETS=" + assets.dir() + " ");
        EXPECT_EQ(code, c.exitCode) << c.expected << "\n" << output;
        EXPECT_NE(output.find(c.expected), std::string::npos) << c.expected << "\n" << output;
    }
}

}  // namespace
