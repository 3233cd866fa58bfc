// `tobrivanto --headless --seconds 5` boots in order: the test reads the game's own log file.
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/platform/DeviceId.h"
#include "tests/support/RunCommand.h"
#include "tests/support/TempAssets.h"

namespace {

// Runs the built game as a separate process and judges it from outside, by its exit code, its
// printed output and the files it leaves in a data folder. Each test makes a fresh temporary data
// folder, so nothing from an earlier run can satisfy a check. Output is appended to the caller's
// string, which the checks print when they fail.
int RunGame(const std::string& args, std::string& output) {
    TestSupport::CommandResult r =
        TestSupport::RunCommand(std::string(TOBRIVANTO_EXE) + " " + args);
    output += r.output;
    return r.exitCode;
}

// The marker may stand anywhere in a line, so text ahead of it is dropped: a line ending in
// "GameMain: boot done" yields "boot done". A log that cannot be opened gives an empty list, which
// then fails the comparison with the expected steps.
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
    // Whether the build has a UI manager is read from the log itself, so one test covers both
    // kinds of build.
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
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        if (line.rfind("waiting for", 0) != 0) {
            steps.push_back(line);
        }
    }
    // Whole lists are compared, so a missing, extra, repeated or swapped step fails.
    EXPECT_EQ(steps, expected) << output;

    std::ifstream analytics(data.dir() + "/analytics.jsonl");
    std::string first;
    // Only the first line is read: the launch has to be the first event recorded.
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
    // The copy has to finish before the table is written below, or it would put the good table
    // back over the broken one. The "/." in the source path copies the folder's contents, so
    // Configs lands directly in the temporary folder.
    ASSERT_EQ(std::system(copy.c_str()), 0);
    assets.Write("Configs/GateData.json",
                 R"([{"id": 1, "name": "1", "scene": "Meadow", "theme_color_1": "red",
                      "theme_emission_1": 0, "theme_color_2": 0, "theme_emission_2": 0,
                      "gate_icon_type": 0, "gate_tip": "", "unlock": "", "stages": []}])");
    std::string output;
    // The game must end by itself with this exit code, not with the 0 of a normal five-second run.
    EXPECT_EQ(
        RunGame("--headless --seconds 5 --assets " + assets.dir() + " --data-dir " + data.dir(),
                output),
        6);
    EXPECT_NE(output.find("Configs/GateData: record 0 (id 1): field 'theme_color_1'"),
              std::string::npos)
        << output;
    // This is the first step after the services in a good boot, so its absence shows that the
    // sequence never got that far.
    EXPECT_EQ(output.find("GameMain: time scale 1"), std::string::npos) << output;
}

}  // namespace
