// Runs the real executable the way a player or CI would.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/TempAssets.h"

namespace {

struct Result {
    int exitCode;
    std::string output;
};

Result RunGame(const std::string& args) {
    const std::string cmd = std::string(TOBRIVANTO_EXE) + " " + args + " 2>&1";
    Result r{-1, {}};
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) {
            r.output.append(buf, n);
        }
        const int status = pclose(p);
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return r;
}

TEST(AppSmokeTest, HeadlessRunWritesAReportOfSimulatedTime) {
    TestSupport::TempDataDir data;
    const std::string report = data.dir() + "/r.json";
    const Result r = RunGame("--headless --seconds 5 --report " + report + " --data-dir " + data.dir());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::ifstream in(report);
    ASSERT_TRUE(in.good());
    const auto j = nlohmann::json::parse(in);
    EXPECT_EQ(j["frames"].get<int>(), 300);
    EXPECT_EQ(j["fixedSteps"].get<int>(), 250);
    EXPECT_NEAR(j["simulatedSeconds"].get<double>(), 5.0, 1e-6);
    EXPECT_GE(j["frameCpuMs"]["p99"].get<double>(), j["frameCpuMs"]["p50"].get<double>());
    std::ifstream log(data.dir() + "/tobrivanto.log");
    EXPECT_TRUE(log.good());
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
    assets.Write("Piles/broken.json", R"({"name": "X", "components": [{"type": "Nope"}]})");
    const std::string cmd = "TOBRIVANTO_ASSETS=" + assets.dir() + " " + VALIDATE_CONTENT_EXE + " 2>&1";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) {
        out.append(buf, n);
    }
    const int status = pclose(p);
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_NE(out.find("Piles/broken"), std::string::npos) << out;
    EXPECT_NE(out.find("unknown component type 'Nope'"), std::string::npos) << out;
}

}  // namespace
