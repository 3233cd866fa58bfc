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

// The arguments follow the executable's path in a single command string, so a caller separates its
// flags with spaces.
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
    // Both counts come from simulated time, so they can be exact: 5 s at 60 frames a second is 300
    // frames, and at 50 fixed steps a second it is 250 steps.
    EXPECT_EQ(j["frames"].get<int>(), 300);
    EXPECT_EQ(j["fixedSteps"].get<int>(), 250);
    EXPECT_NEAR(j["simulatedSeconds"].get<double>(), 5.0, 1e-6);
    // Frame cost is measured rather than simulated and differs from run to run, so the test pins
    // just the order of the two percentiles.
    EXPECT_GE(j["frameCpuMs"]["p99"].get<double>(), j["frameCpuMs"]["p50"].get<double>());
    std::ifstream log(data.dir() + "/tobrivanto.log");
    EXPECT_TRUE(log.good());
}

TEST(AppSmokeTest, BadFlagsAndMissingScenesFailCleanly) {
    TestSupport::TempDataDir data;
    Result r = RunGame("--headless --frames 1 --no-such-flag --data-dir " + data.dir());
    // Any non-zero code will do for an unknown flag, whereas the missing scene below must give
    // exactly 2.
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.output.find("--no-such-flag"), std::string::npos) << r.output;
    r = RunGame("--headless --frames 1 --scene DoesNotExist --data-dir " + data.dir());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("Scene 'DoesNotExist' is not found"), std::string::npos) << r.output;
}

TEST(AppSmokeTest, ContentValidatorNamesTheBrokenFile) {
    TestSupport::TempAssets assets;
    // The JSON is well formed and the component type is its fault; the message is expected to name
    // both that type and the file.
    assets.Write("Piles/broken.json", R"({"name": "X", "components": [{"type": "Nope"}]})");
    const Result r =
        TestSupport::RunCommand("TOBRIVANTO_ASSETS=" + assets.dir() + " " + VALIDATE_CONTENT_EXE);
    const std::string& out = r.output;
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(out.find("Piles/broken"), std::string::npos) << out;
    EXPECT_NE(out.find("unknown component type 'Nope'"), std::string::npos) << out;
}

}  // namespace
