// Analytics lines, the device id, the utility service and the service registry.
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/platform/AttributionService.h"
#include "engine/platform/DeviceId.h"
#include "engine/platform/JsonLinesAnalytics.h"
#include "engine/platform/NetworkStatus.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/PublisherUtility.h"
#include "engine/platform/SimulatedAdvertService.h"
#include "tests/support/RuntimeFixture.h"
#include "tests/support/TempAssets.h"

using namespace Engine;

namespace {

// A missing file gives an empty list, while a line that is not valid JSON makes parse throw and so
// fails the test.
std::vector<nlohmann::json> Lines(const std::string& file) {
    std::vector<nlohmann::json> out;
    std::istringstream in(FileSystem::ReadData(file).value_or(""));
    for (std::string line; std::getline(in, line);) {
        out.push_back(nlohmann::json::parse(line));
    }
    return out;
}

// The services, the device id and the network override are static state shared by all tests in the
// process, so they are cleared around each test. The temporary folder is declared before the host
// and therefore outlives it.
class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlatformServices::Reset();
        // Forgets the id held in memory, so that the next Get has to look in this test's own data
        // folder.
        DeviceId::Reset();
    }
    void TearDown() override {
        PlatformServices::Reset();
        DeviceId::Reset();
        NetworkStatus::SetOverride(std::nullopt);
    }
    TestSupport::TempDataDir data;
    TestSupport::RuntimeHost host;  // its virtual clock starts at 2026-01-01 12:00 UTC
};

TEST_F(PlatformTest, AnalyticsAppendsOneJsonLinePerEventOnceInitialised) {
    JsonLinesAnalytics analytics;
    // An event tracked before Initialize is dropped, not queued: no file appears, and only three
    // lines are found later.
    analytics.TrackLaunch();
    EXPECT_FALSE(FileSystem::ReadData(JsonLinesAnalytics::kFileName).has_value());

    analytics.SetDebugOutput(false);
    analytics.Initialize();
    analytics.TrackLaunch();
    // Moves the virtual clock, which is where the .500 in the second timestamp comes from.
    host.Seconds(1.5);
    analytics.TrackEvent("velmotrin_stage", "userid=abc&mode=1&stage_buff=null");
    // The byte 0xff is never valid UTF-8, and the JSON library refuses it by default both when
    // writing and when parsing. That this line can be read back at all shows the payload was made
    // valid first.
    analytics.TrackEvent("odd", std::string("bad \xff byte"));

    const auto lines = Lines(JsonLinesAnalytics::kFileName);
    ASSERT_EQ(lines.size(), 3u);
    // Compares the whole object, so an extra or missing key fails too.
    EXPECT_EQ(lines[0],
              nlohmann::json::parse(
                  R"({"time": "2026-01-01T12:00:00.000Z", "event": "launch", "payload": null})"));
    EXPECT_EQ(lines[1]["time"], "2026-01-01T12:00:01.500Z");
    EXPECT_EQ(lines[1]["event"], "velmotrin_stage");
    EXPECT_EQ(lines[1]["payload"], "userid=abc&mode=1&stage_buff=null");
    EXPECT_EQ(lines[2]["event"], "odd");
}

TEST_F(PlatformTest, TheDeviceIdIsAUuidMadeOnceAndKeptInTheDataFolder) {
    const std::string id = DeviceId::Get();
    EXPECT_TRUE(DeviceId::IsUuid(id)) << id;
    EXPECT_EQ(id[14], '4');  // version 4
    // In the 8-4-4-4-12 layout, index 14 opens the third group and index 19 the fourth, whose
    // first digit carries the variant: 8, 9, a or b, here in lower case.
    EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos);
    // The file ends in a newline that is not part of the id, so reading it back has to leave that
    // out.
    EXPECT_EQ(FileSystem::ReadData(DeviceId::kFileName), id + "\n");

    // Another launch reads the same id back.
    DeviceId::Reset();
    EXPECT_EQ(DeviceId::Get(), id);

    // Another device (data folder) gets another id.
    {
        TestSupport::TempDataDir other;
        // There is no Reset before this call, so an id already in memory must not be reused once
        // the data folder has changed.
        EXPECT_NE(DeviceId::Get(), id);
    }

    // A file that does not hold a UUID is replaced.
    FileSystem::SetDataDir(data.dir());
    ASSERT_TRUE(FileSystem::WriteData(DeviceId::kFileName, "not an id"));
    DeviceId::Reset();
    const std::string fresh = DeviceId::Get();
    EXPECT_TRUE(DeviceId::IsUuid(fresh));
    EXPECT_NE(fresh, id);
    EXPECT_TRUE(Log::CapturedContains("is not a UUID", LogLevel::Warning));
    // Among these are 36 hex digits without hyphens, a final "g", and an underscore in place of
    // the last hyphen, so length alone is not enough.
    for (const char* bad :
         {"", "0123456789abcdef0123456789abcdef0123", "01234567-89ab-cdef-0123-456789abcdeg",
          "01234567-89ab-cdef-0123_456789abcdef"}) {
        EXPECT_FALSE(DeviceId::IsUuid(bad)) << bad;
    }
}

struct KnownAttribution final : AttributionService {
    void Initialize() override {}
    std::optional<std::string> DeviceId() const override { return "attributed-7"; }
};

// Stores events in the order of arrival; the other calls do nothing.
struct RecordingAnalytics final : AnalyticsService {
    std::vector<std::pair<std::string, std::string>> events;
    void SetDebugOutput(bool) override {}
    void Initialize() override {}
    void TrackLaunch() override {}
    void TrackEvent(const std::string& name, const std::string& payload) override {
        events.emplace_back(name, payload);
    }
};

TEST_F(PlatformTest, TheUtilityReportsUnderTheAdoptedIdToTheInstalledAnalytics) {
    PublisherUtility& utility = PlatformServices::Utility();
    utility.Initialize();
    // The default attribution service knows no id, so the utility falls back to the device's own.
    utility.AdoptDeviceId(PlatformServices::Attribution());
    EXPECT_EQ(utility.DeviceId(), DeviceId::Get());
    // The device's own id was made and kept at once.
    EXPECT_TRUE(FileSystem::ReadData(DeviceId::kFileName).has_value());
    // The temporary is gone after this statement, so the utility must hold the id itself to answer
    // the next line.
    utility.AdoptDeviceId(KnownAttribution{});
    EXPECT_EQ(utility.DeviceId(), "attributed-7");

    auto recording = std::make_unique<RecordingAnalytics>();
    // Ownership moves to the registry on the next line; this pointer is good until the analytics
    // are replaced or reset.
    RecordingAnalytics* events = recording.get();
    PlatformServices::InstallAnalytics(std::move(recording));
    // The utility was obtained before the new analytics were installed, so it must look up the
    // current service when it reports.
    utility.ReportEvent("velmotrin_stage", "userid=attributed-7");
    ASSERT_EQ(events->events.size(), 1u);
    EXPECT_EQ(events->events[0].first, "velmotrin_stage");

    NetworkStatus::SetOverride(NetworkReachability::NotReachable);
    EXPECT_EQ(utility.NetworkStatus(), 0);
    NetworkStatus::SetOverride(NetworkReachability::ReachableViaLocalArea);
    EXPECT_EQ(utility.NetworkStatus(), 2);
    NetworkStatus::SetOverride(std::nullopt);
    // Without an override the answer depends on the machine running the test, so either value
    // passes.
    const int status = utility.NetworkStatus();
    EXPECT_TRUE(status == 0 || status == 2) << status;
}

TEST_F(PlatformTest, TheLocalServicesStandInUntilOthersAreInstalled) {
    EXPECT_NE(dynamic_cast<JsonLinesAnalytics*>(&PlatformServices::Analytics()), nullptr);
    EXPECT_NE(dynamic_cast<SimulatedAdvertService*>(&PlatformServices::Adverts()), nullptr);
    EXPECT_FALSE(PlatformServices::Attribution().DeviceId().has_value());
    auto ads =
        std::make_unique<SimulatedAdvertService>(SimulatedAdvertService::Settings{.fill = false});
    AdvertService* installed = ads.get();
    PlatformServices::InstallAdverts(std::move(ads));
    EXPECT_EQ(&PlatformServices::Adverts(), installed);
    PlatformServices::Reset();
    auto* fresh = dynamic_cast<SimulatedAdvertService*>(&PlatformServices::Adverts());
    ASSERT_NE(fresh, nullptr);
    // Checks a setting, not the address, because a new service could be placed where the old one
    // was. The installed one had fill off, so true means a fresh default.
    EXPECT_TRUE(fresh->settings().fill);
}

}  // namespace
