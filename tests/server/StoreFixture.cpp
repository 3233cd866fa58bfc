/*
 * Builds the store a parameterised test runs against: a new in-memory SQLite store, or a client of
 * one Redis server that starts on the first Redis request and is shared from then on.
 */
#include "tests/server/StoreFixture.h"

#include <atomic>

#include "server/RedisLeaderboardStore.h"
#include "server/SqliteLeaderboardStore.h"
#include "tests/server/RedisProcess.h"

namespace ServerTests {

using namespace Tobrivanto::Server;

std::string StoreName(const testing::TestParamInfo<StoreKind>& info) {
    return info.param == StoreKind::Sqlite ? "Sqlite" : "Redis";
}

std::unique_ptr<LeaderboardStore> MakeStore(StoreKind kind, std::string& why) {
    if (kind == StoreKind::Sqlite) {
        return std::make_unique<SqliteLeaderboardStore>(":memory:");
    }
    // One server for the whole test binary, ended when the binary exits.
    static RedisProcess redis;
    if (!redis.available()) {
        why = redis.why();
        return nullptr;
    }
    static std::atomic<int> keySpace{0};
    RedisLeaderboardStore::Options options;
    options.port = redis.port();
    // The shared server keeps the keys of earlier tests, so a new prefix (test0, test1, ...) makes
    // each store start empty.
    options.keyPrefix = "test" + std::to_string(keySpace++);
    return std::make_unique<RedisLeaderboardStore>(options);
}

}  // namespace ServerTests
