// Runs the real executable the way a player or CI would.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/RunCommand.h"
#include "tests/support/TempAssets.h"

namespace {

using Result = TestSupport::CommandResult;

// Starts the built game with these arguments and waits for its exit code and output. The window
// test below doesn't use this helper, because its environment settings must stand before the
// executable's name.
Result RunGame(const std::string& args) {
    return TestSupport::RunCommand(std::string(TOBRIVANTO_EXE) + " " + args);
}

TEST(AppSmokeTest, HeadlessRunWritesAReportOfSimulatedTime) {
    TestSupport::TempDataDir data;
    const std::string report = data.dir() + "/r.json";
    const Result r =
        RunGame("--headless --seconds 5 --report " + report + " --data-dir " + data.dir());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::ifstream in(report);
    ASSERT_TRUE(in.good());
    const auto j = nlohmann::json::parse(in);
    // Headless time moves in equal frames: 300 frames over 5 s is 1/60 s each, while 250 fixed
    // steps are 0.02 s each. The counts can therefore be compared exactly, however fast the
    // machine is.
    EXPECT_EQ(j["frames"].get<int>(), 300);
    EXPECT_EQ(j["fixedSteps"].get<int>(), 250);
    EXPECT_NEAR(j["simulatedSeconds"].get<double>(), 5.0, 1e-6);
    // The measured times differ between machines, but the 99th percentile of a sample can't lie
    // below its median, so only that order is checked.
    EXPECT_GE(j["frameCpuMs"]["p99"].get<double>(), j["frameCpuMs"]["p50"].get<double>());
    std::ifstream log(data.dir() + "/tobrivanto.log");
    EXPECT_TRUE(log.good());
}

// In a window --seconds counts the game's clock, not --fps frames: a frame cap far above
// what the software renderer reaches would otherwise stretch half a second into many.
TEST(AppSmokeTest, WindowRunStopsAfterItsSecondsOfGameTime) {
    TestSupport::TempDataDir data;
    const std::string report = data.dir() + "/r.json";
    // The two variables are set for this one command and let SDL open a window and audio without a
    // display or sound device.
    const Result r = TestSupport::RunCommand(
        "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + std::string(TOBRIVANTO_EXE) +
        " --seconds 0.5 --fps 1000 --report " + report + " --data-dir " + data.dir());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::ifstream in(report);
    ASSERT_TRUE(in.good());
    const auto j = nlohmann::json::parse(in);
    const double seconds = j["simulatedSeconds"].get<double>();
    // The run ends on the first frame whose clock has reached the limit, so the lower bound needs
    // no tolerance; only the upper one does.
    EXPECT_GE(seconds, 0.5);
    // The last frame may overshoot by at most one frame, which the runtime caps at 1/3 s.
    EXPECT_LT(seconds, 0.5 + 1.0 / 3.0 + 1e-6);
}

TEST(AppSmokeTest, BadFlagsAndMissingScenesFailCleanly) {
    TestSupport::TempDataDir data;
    Result r = RunGame("--headless --frames 1 --no-such-flag --data-dir " + data.dir());
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.output.find("--no-such-flag"), std::string::npos) << r.output;
    r = RunGame("--headless --frames 1 --scene DoesNotExist --data-dir " + data.dir());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("Scene 'DoesNotExist' is not found"), std::string::npos) << r.output;
}

TEST(AppSmokeTest, ContentValidatorNamesTheBrokenFile) {
    TestSupport::TempAssets assets;
    // The JSON itself is well formed and only its component type is unknown, so the error has to
    // come from checking the content, not from parsing.
    assets.Write("Piles/broken.json", R"({"name": "X", "components": [{"type": "Nope"}]})");
    const Result r =
        TestSupport::RunCommand("TOBRIVANTO_ASSETS=" + assets.dir() + " " + VALIDATE_CONTENT_EXE);
    const std::string& out = r.output;
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(out.find("Piles/broken"), std::string::npos) << out;
    EXPECT_NE(out.find("unknown component type 'Nope'"), std::string::npos) << out;
}

// Each level opens an object and an array, so the JSON depth is twice `levels`: 2 gives {"name":
// "L", "children": [{"name": "L", "children": []}]}. The loops keep the helper itself from
// recursing, whatever the depth.
std::string NestedObjects(size_t levels) {
    std::string text;
    for (size_t i = 0; i < levels; ++i) {
        text += R"({"name": "L", "children": [)";
    }
    for (size_t i = 0; i < levels; ++i) {
        text += "]}";
    }
    return text;
}

// Reads the file in binary mode so the copy keeps its exact bytes. A file that can't be opened
// gives an empty string, which Replaced then reports because it finds nothing to replace.
std::string ShippedText(const std::string& path) {
    std::ifstream in(std::string(TOBRIVANTO_SOURCE_DIR) + "/assets/" + path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Changes the first match only. If `from` is gone from the shipped file, the test is marked failed
// here and the text comes back unchanged, so an edit to the content can't quietly turn the broken
// copy into a good one.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Broken copies of a few files in front of the content: every fault is named, none crashes
// the validator.
TEST(AppSmokeTest, ContentValidatorNamesEveryFaultOfBrokenCopies) {
    TestSupport::TempAssets assets;
    // That is 200,000 nested arrays and objects against a limit of 256, deep enough to exhaust the
    // stack of a parser that recursed without a limit.
    assets.Write("Piles/deep.json", NestedObjects(100'000));
    // 1e999 follows JSON's number grammar but is beyond the largest double, about 1.8e308. It
    // stands at index 1, which the expected message must name.
    assets.Write("Piles/huge.json", R"({"name": "H", "transform": {"position": [0, 1e999, 0]}})");
    assets.Write("Configs/ItemData.json",
                 Replaced(ShippedText("Configs/ItemData.json"), "10000", "9999"));
    // The value keeps its three parts and two separators, so only the parts not being numbers can
    // be what is wrong.
    assets.Write("Configs/EndlessLevelData.json",
                 Replaced(ShippedText("Configs/EndlessLevelData.json"), "1#2#2", "x#y#z"));
    const Result r = TestSupport::RunCommand("TOBRIVANTO_ASSETS=" + assets.dir() + " " +
                                             VALIDATE_CONTENT_EXE + " --all");
    // Exactly 1, not merely non-zero, since a crash would also end with a non-zero code.
    EXPECT_EQ(r.exitCode, 1) << r.output;
    // All these texts must come from the one run, so the validator has to carry on after each
    // broken file. The first two belong to the same deep file: where it is and what is wrong.
    for (const char* expected : {
             "Piles/deep: children[0].children[0]",
             "arrays and objects nest deeper than 256 levels",
             "Piles/huge: transform.position[1]: field 'position': not valid JSON",
             "the currency 10000 is missing from the item table",
             "'x#y#z' is not group#runs#blocks",
         }) {
        EXPECT_NE(r.output.find(expected), std::string::npos) << expected << "\n" << r.output;
    }
}

}  // namespace
