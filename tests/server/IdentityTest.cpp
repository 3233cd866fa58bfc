// Devices register, sign their submissions, and cannot write as one another; rate limits.
#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "engine/net/Url.h"
#include "server/DeviceKeys.h"
#include "server/LeaderboardService.h"
#include "server/SqliteLeaderboardStore.h"
#include "tests/server/ContentDto.h"

using namespace Tobrivanto::Server;
using Json = nlohmann::ordered_json;
using ServerTests::SubmissionContent;

namespace {

// A fixed start for the service's clock, in milliseconds, so that limits and time windows can be
// tested to the exact value without waiting.
constexpr int64_t kNow = 1'800'000'000'000;

// Calls the service directly, without HTTP, on an in-memory store and a clock the test moves by
// hand. A test must call Service() before Call, Register or Signed, because the service does not
// exist until then.
class IdentityTest : public testing::Test {
protected:
    // A fixed key of 32 characters. The length matters, since the constructor throws on one that
    // is too short.
    IdentityTest() : keys(std::string(32, 'k')) {}

    // Builds the service, replacing any earlier one. The keys and clock of the given guard are
    // overwritten, while its rate limits are kept as the caller set them. The clock reads the
    // fixture's `now` at each call, so assigning to `now` moves the service's time.
    LeaderboardService& Service(ServiceGuard guard = {}) {
        guard.keys = &keys;
        guard.now = [this] { return now; };
        service.emplace(store, std::vector<int64_t>{101}, guard);
        return *service;
    }
    // Sends one request as the HTTP side would hand it over. Leaving out the time or signature
    // sends none at all, which is different from sending a wrong one.
    ServiceReply Call(int key, const std::string& content, std::optional<std::string> time = {},
                      std::optional<std::string> sig = {}, const std::string& peer = "10.0.0.1") {
        ServiceRequest r;
        r.key = std::to_string(key);
        r.content = content;
        r.queryBytes = content.size();
        r.peer = peer;
        r.time = std::move(time);
        r.signature = std::move(sig);
        return service->Handle(r);
    }
    // Asks for a new device with key 3003 and returns its id and secret. The peer matters to tests
    // that use up an address's registrations.
    DeviceKeys::Device Register(const std::string& peer = "10.0.0.1") {
        const ServiceReply r = Call(3003, "{}", {}, {}, peer);
        EXPECT_EQ(r.httpStatus, 200) << r.body;
        const Json data = Json::parse(r.body)["data"];
        EXPECT_EQ(data["time"], now);
        return {data["uni"], data["secret"]};
    }
    // Submits with a correct signature over the key, the time and the exact content. The same `at`
    // is both signed and sent; the refusal cases call Call directly when the two have to differ.
    ServiceReply Signed(const DeviceKeys::Device& d, const std::string& content, int64_t at,
                        const std::string& peer = "10.0.0.1") {
        return Call(3001, content, std::to_string(at),
                    DeviceKeys::Signature(d.secret, 3001, at, content), peer);
    }

    // The service points at the keys and is given the store, so both are declared before it and
    // destroyed after it.
    DeviceKeys keys;
    SqliteLeaderboardStore store{":memory:"};
    std::optional<LeaderboardService> service;
    int64_t now = kNow;
};

TEST_F(IdentityTest, OnlyASignatureOfTheRegisteredDeviceWrites) {
    Service();
    const DeviceKeys::Device ann = Register();
    const DeviceKeys::Device bob = Register();
    EXPECT_NE(ann.uni, bob.uni);
    EXPECT_EQ(ann.secret.size(), 64u);
    EXPECT_EQ(keys.SecretOf(ann.uni), ann.secret);

    // The one write in this test that succeeds. Its content names leaderboard 0, yet the row is
    // looked for on board 101 below.
    EXPECT_EQ(Signed(ann, SubmissionContent(ann.uni, 500, "Ann"), now).httpStatus, 200);
    const std::string forBob = SubmissionContent(bob.uni, 999'999, "Bob is a cheat");
    struct Case {
        const char* what;
        ServiceReply reply;
        int status;
        int code;
    };
    // The requests are made while this array is being filled, in the order written; the loop below
    // just checks the stored replies. Each case breaks one thing about an otherwise plausible
    // write to Bob's row, except the last, whose device was not registered.
    const Case cases[] = {
        {"unsigned", Call(3001, forBob), 401, 6},
        {"no time", Call(3001, forBob, std::nullopt, "ab"), 401, 6},
        {"time not a number", Call(3001, forBob, "soon", "ab"), 401, 6},
        {"signed with another device's secret", Signed(ann, forBob, now), 401, 6},
        {"signature of other content",
         Call(3001, forBob, std::to_string(now),
              DeviceKeys::Signature(bob.secret, 3001, now, SubmissionContent(bob.uni, 1))),
         401, 6},
        {"signature for another key",
         Call(3001, forBob, std::to_string(now),
              DeviceKeys::Signature(bob.secret, 3002, now, forBob)),
         401, 6},
        {"signed time changed",
         Call(3001, forBob, std::to_string(now + 1),
              DeviceKeys::Signature(bob.secret, 3001, now, forBob)),
         401, 6},
        {"a legacy device id nobody registered",
         Signed({"0a1b2c3d-0000-4000-8000-000000000000", std::string(64, '0')},
                SubmissionContent("0a1b2c3d-0000-4000-8000-000000000000", 5), now),
         401, 6},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.reply.httpStatus, c.status) << c.what << ": " << c.reply.body;
        // Code 6 marks a submission whose sender was not proved. A correctly signed one with an
        // unusable time gets code 7, as the next test shows.
        EXPECT_EQ(c.reply.code, c.code) << c.what;
    }
    // The single row is Ann's, so none of the refused requests left a trace on the board.
    EXPECT_EQ(store.Fetch(101, bob.uni, 10).total, 1);
    EXPECT_FALSE(store.Fetch(101, bob.uni, 10).player.has_value());
}

TEST_F(IdentityTest, RefusesReplaysAndTimesOffTheClock) {
    Service();
    const DeviceKeys::Device d = Register();
    const std::string first = SubmissionContent(d.uni, 100);
    ASSERT_EQ(Signed(d, first, now).httpStatus, 200);
    // The same request again, or an older one, changes nothing.
    const std::string better = SubmissionContent(d.uni, 900);
    // Both requests are signed correctly and carry a better score, so the time alone is the reason
    // for refusal. A device's next time must be later than its last accepted one; an equal time
    // counts as a replay.
    for (const int64_t at : {now, now - 1}) {
        const ServiceReply r = Signed(d, better, at);
        EXPECT_EQ(r.httpStatus, 401) << at;
        EXPECT_EQ(r.code, 7) << at;
        EXPECT_EQ(Json::parse(r.body)["time"], now);
    }
    // Still the first score: a replay is refused before it can raise it to 900.
    EXPECT_EQ(store.Fetch(101, d.uni, 1).player->score, 100);
    // Off the clock by more than five minutes, either way: the answer tells the right time.
    for (const int64_t at : {now + 301'000, now - 301'000}) {
        const ServiceReply r = Signed(d, better, at);
        EXPECT_EQ(r.code, 7) << at;
        EXPECT_EQ(Json::parse(r.body)["time"], now) << at;
    }
    // Within the window, as 299,000 ms is less than five minutes, and later than the last accepted
    // time. It also shows that the refused time of now + 301,000 was not remembered, or this
    // earlier one would be taken for a replay.
    EXPECT_EQ(Signed(d, better, now + 299'000).httpStatus, 200);
    EXPECT_EQ(store.Fetch(101, d.uni, 1).player->score, 900);
}

TEST_F(IdentityTest, FetchesShowOnlyTheAskersOwnId) {
    Service();
    const DeviceKeys::Device a = Register();
    const DeviceKeys::Device b = Register();
    // Both devices submit with the same time. That is no replay, because the last accepted time is
    // kept for each device and not for the whole service.
    ASSERT_EQ(Signed(a, SubmissionContent(a.uni, 10), now).httpStatus, 200);
    ASSERT_EQ(Signed(b, SubmissionContent(b.uni, 20), now).httpStatus, 200);
    const std::string fetch =
        R"({"leaderboardId":101,"type":0,"uni":")" + a.uni + R"(","score":0,"name":"","head":"1"})";
    // Sent without time or signature: reading a board needs neither.
    const ServiceReply r = Call(3002, fetch);
    ASSERT_EQ(r.httpStatus, 200);
    // Searches the whole body, so the other device's id may not turn up in any field, not just in
    // the rows.
    EXPECT_EQ(r.body.find(b.uni), std::string::npos) << r.body;
    const Json rows = Json::parse(r.body)["data"]["leaderboard"];
    ASSERT_EQ(rows.size(), 2u);
    // Rows come highest score first, so row 0 is the other device with 20, its id blanked, and row
    // 1 is the asker with 10.
    EXPECT_EQ(rows[0]["uni"], "");
    EXPECT_EQ(rows[1]["uni"], a.uni);
}

TEST_F(IdentityTest, RateLimitsAnswer429WithWhenToComeBack) {
    // Small limits that the test can use up. The clock stands still unless the test moves it, so
    // no allowance comes back between calls and the counts below are exact.
    ServiceGuard guard;
    guard.deviceBurst = 3;
    guard.devicePerSecond = 0.5;
    guard.addressBurst = 20;
    guard.addressPerSecond = 1;
    guard.registerBurst = 2;
    Service(guard);
    // These two registrations use up the address's burst of 2.
    const DeviceKeys::Device d = Register("10.0.0.9");
    Register("10.0.0.9");
    // A third registration from that address waits; another address registers.
    ServiceReply r = Call(3003, "{}", {}, {}, "10.0.0.9");
    EXPECT_EQ(r.httpStatus, 429);
    EXPECT_EQ(r.code, 8);
    EXPECT_GE(r.retryAfterSeconds, 1);
    Register("10.0.0.10");

    // Uses up the device's burst of 3. The times rise by 1 ms so that none is refused as a replay
    // before the limit is reached.
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(Signed(d, SubmissionContent(d.uni, i), now + i, "10.0.0.2").httpStatus, 200) << i;
    }
    // The fourth submission comes from a new address and is refused all the same, so this limit
    // follows the device and not where it calls from.
    r = Signed(d, SubmissionContent(d.uni, 4), now + 4, "10.0.0.3");
    EXPECT_EQ(r.httpStatus, 429);
    // At 0.5 requests per second, one request takes 1 / 0.5 = 2 seconds to earn back.
    EXPECT_EQ(r.retryAfterSeconds, 2);
    // Two seconds later exactly one request has been earned. The new time is also past the last
    // accepted one, so the submission is not a replay either.
    now += 2000;
    EXPECT_EQ(Signed(d, SubmissionContent(d.uni, 5), now, "10.0.0.3").httpStatus, 200);

    // One address making requests of any kind.
    int refused = 0;
    // Fetches are unsigned, so just the address limit is in play: of 25 requests from a fresh
    // address the burst lets 20 through and 5 are refused.
    for (int i = 0; i < 25; ++i) {
        refused +=
            Call(3002, R"({"leaderboardId":101,"uni":"x"})", {}, {}, "10.0.0.4").httpStatus == 429;
    }
    EXPECT_EQ(refused, 5);
}

TEST(DeviceKeysTest, TheKeyFileIsMadeOnceAndKeptPrivate) {
    // The process id in the name keeps test runs at the same time from sharing a file. A leftover
    // is removed first, because an existing key file would be read instead of made.
    const auto path =
        std::filesystem::temp_directory_path() / ("tobrivanto-key-" + std::to_string(::getpid()));
    std::filesystem::remove(path);
    const DeviceKeys first = DeviceKeys::FromFile(path.string());
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask keeps just the permission bits: read and write for the owner, nothing for group or
    // others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const DeviceKeys::Device d = first.Register();
    // A second instance given the same file knows the same devices.
    EXPECT_EQ(DeviceKeys::FromFile(path.string()).SecretOf(d.uni), d.secret);
    std::filesystem::remove(path);
    // With the file gone a new key is made, and the same id now gives another secret. Losing the
    // key file therefore makes every registered device's signatures useless.
    EXPECT_NE(DeviceKeys::FromFile(path.string()).SecretOf(d.uni), d.secret);
    std::filesystem::remove(path);
    // A key of 5 characters is refused outright; the tests here use 32 or more.
    EXPECT_THROW(DeviceKeys("short"), std::invalid_argument);
}

}  // namespace
