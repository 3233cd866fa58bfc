// Two instances of the service against one Redis serve the same boards: a device registered
// on one submits on the other, a request replayed on the other is refused, and either shows
// the same ranks. Everything on loopback, with a private redis-server.
#include <gtest/gtest.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "engine/net/Url.h"
#include "server/DeviceKeys.h"
#include "server/LeaderboardServer.h"
#include "server/LeaderboardService.h"
#include "server/RedisLeaderboardStore.h"
#include "tests/server/RedisProcess.h"
#include "tests/server/RunningServer.h"

using namespace Tobrivanto::Server;
using Json = nlohmann::ordered_json;

namespace {

// One complete service with its own store connection and HTTP server. The server is given the
// service and the service is given the store, so the members are declared in that order and
// destroyed in reverse, the server first.
struct Instance {
    Instance(int redisPort, const DeviceKeys& keys) {
        RedisLeaderboardStore::Options options;
        // Port and prefix are the same for both instances, which is what makes them share boards
        // and replay times. With different prefixes each would see a board of its own.
        options.port = redisPort;
        options.keyPrefix = "shared";
        store = std::make_unique<RedisLeaderboardStore>(options);
        service = std::make_unique<LeaderboardService>(*store, std::vector<int64_t>{101},
                                                       ServiceGuard::With(keys));
        ServerOptions http;
        http.threads = 2;
        server = std::make_unique<ServerTests::RunningServer>(*service, http);
    }
    httplib::Result Get(const std::string& target) const { return server->Get(target); }
    std::unique_ptr<RedisLeaderboardStore> store;
    std::unique_ptr<LeaderboardService> service;
    std::unique_ptr<ServerTests::RunningServer> server;
};

// Builds the target of a signed submission. The signature covers the plain content and the time,
// while the URL carries the content encoded; signing the encoded form would not match what the
// server checks after decoding.
std::string Submission(const Json& device, int64_t score, int64_t time) {
    const std::string content = R"({"leaderboardId":0,"type":1,"totalNum":0,"uni":")" +
                                device["uni"].get<std::string>() + R"(","score":)" +
                                std::to_string(score) + R"(,"name":"Two","head":"1"})";
    return "/leaderboard?key=3001&content=" + Engine::UrlEncode(content) +
           "&time=" + std::to_string(time) + "&sig=" +
           DeviceKeys::Signature(device["secret"].get<std::string>(), 3001, time, content);
}

TEST(MultiInstanceTest, TwoInstancesOnOneRedisServeTheSameBoards) {
    ServerTests::RedisProcess redis;
    if (!redis.available()) {
        GTEST_SKIP() << redis.why();
    }
    // Both were given the same key file.
    const DeviceKeys keys(std::string(40, 'z'));
    Instance a(redis.port(), keys);
    Instance b(redis.port(), keys);

    auto reg = a.Get("/leaderboard?key=3003&content=%7B%7D");
    ASSERT_TRUE(reg);
    ASSERT_EQ(reg->status, 200) << reg->body;
    const Json device = Json::parse(reg->body)["data"];
    // Takes the time from the server's answer, so the signed times below agree with the clock they
    // are checked against.
    const int64_t now = device["time"];

    const std::string first = Submission(device, 700, now);
    // Registered on one instance, submitted on the other: the first proof that nothing needed for
    // the check stays inside a single process.
    auto r = b.Get(first);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200) << r->body;
    // The same request again, on the other instance, is a replay.
    r = a.Get(first);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 401) << r->body;
    EXPECT_EQ(Json::parse(r->body)["code"], 7);
    // One millisecond later than the accepted time is enough to be no replay, so the better score
    // is taken.
    r = a.Get(Submission(device, 900, now + 1));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200) << r->body;

    const std::string fetch = "/leaderboard?key=3002&content=" +
                              Engine::UrlEncode(R"({"leaderboardId":101,"type":0,"uni":")" +
                                                device["uni"].get<std::string>() +
                                                R"(","score":0,"name":"","head":"1"})");
    // Pointers, because an Instance owns its parts through unique_ptr and cannot be copied into
    // the list.
    for (const Instance* instance : {&a, &b}) {
        auto f = instance->Get(fetch);
        ASSERT_TRUE(f);
        const Json data = Json::parse(f->body)["data"];
        EXPECT_EQ(data["totalNum"], 1);
        EXPECT_EQ(data["myRank"], 1);
        // The second submission replaced the 700, and the device still has one row, whichever
        // instance is asked.
        EXPECT_EQ(data["score"], 900);
    }
}

}  // namespace
