// Load test of the leaderboard service: client threads send submissions or fetches over
// loopback for a fixed time against the real HTTP server and each store, and report requests
// per second and errors (which must stay 0). TOBRIVANTO_LOAD_SECONDS sets the time of each
// run (default 2).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include <httplib.h>

#include "engine/net/Url.h"
#include "server/LeaderboardServer.h"
#include "server/LeaderboardService.h"
#include "server/RedisLeaderboardStore.h"
#include "server/SqliteLeaderboardStore.h"
#include "tests/server/RedisProcess.h"

using namespace Tobrivanto::Server;
namespace fs = std::filesystem;

namespace {

enum class Store { Sqlite, Redis };
enum class Op { Submit, Fetch };

// As many server threads as clients, and the Redis store gets one connection for each server
// thread.
constexpr int kClients = 8;
constexpr int kServerThreads = 8;
constexpr int kPlayers = 5000;

// Unset, non-numeric, zero and negative values all fall back to 2 seconds, as atof returns 0 for
// text without a number; "0.5" gives half a second.
double LoadSeconds() {
    const char* s = std::getenv("TOBRIVANTO_LOAD_SECONDS");
    const double v = s ? std::atof(s) : 0.0;
    return v > 0 ? v : 2.0;
}

// Used for both the seeded players and the requests, so the load meets players who are already on
// the board.
std::string Uni(int i) {
    return "device-" + std::to_string(i);
}

// Builds the request path with its JSON content. `score` only goes into a submission; a fetch
// always sends 0.
std::string Target(Op op, int player, int64_t score) {
    const std::string content =
        op == Op::Submit
            ? R"({"leaderboardId":0,"type":1,"totalNum":0,"uni":")" + Uni(player) +
                  R"(","score":)" + std::to_string(score) + R"(,"name":"Runner )" +
                  std::to_string(player) + R"(","head":"3","myRank":0,"leaderboard":[]})"
            : R"({"leaderboardId":101,"type":0,"totalNum":0,"uni":")" + Uni(player) +
                  R"(","score":0,"name":"","head":"3","myRank":0,"leaderboard":[]})";
    // The JSON holds quotes, braces and commas, so it is encoded here, and the client must not
    // encode it again.
    return "/leaderboard?key=" + std::string(op == Op::Submit ? "3001" : "3002") +
           "&content=" + Engine::UrlEncode(content);
}

// Runs one store and one operation from start to finish: seed the board, start the server, let the
// clients loose, stop the server, then clean up.
void Load(benchmark::State& state, Store kind, Op op) {
    std::unique_ptr<ServerTests::RedisProcess> redis;
    std::unique_ptr<LeaderboardStore> store;
    // The process id in the name keeps two runs at the same time off each other's database.
    const fs::path db =
        fs::temp_directory_path() / ("tobrivanto-load-" + std::to_string(::getpid()) + ".db");
    if (kind == Store::Redis) {
        redis = std::make_unique<ServerTests::RedisProcess>();
        if (!redis->available()) {
            state.SkipWithError(redis->why().c_str());
            return;
        }
        RedisLeaderboardStore::Options options;
        options.port = redis->port();
        options.connections = kServerThreads;
        store = std::make_unique<RedisLeaderboardStore>(options);
    } else {
        // Clears a file left under the same name, so the board starts empty; a missing file is no
        // error.
        fs::remove(db);
        store = std::make_unique<SqliteLeaderboardStore>(db.string());
    }
    // A board with players on it, so that a fetch has its 100 rows and a rank to count.
    for (int i = 0; i < kPlayers; ++i) {
        // Spreads the scores without ties: 7919 shares no factor with 100000, so the 5000
        // remainders all differ. Player 13 gets 102947 % 100000 = 2947.
        store->Submit(LeaderboardService::kEndlessBoard, Uni(i), (i * 7919) % 100000, "Runner",
                      "1");
    }
    LeaderboardService service(*store);
    ServerOptions options;
    // Port 0 lets the system pick a free one; Start returns the port the clients connect to.
    options.port = 0;
    options.threads = kServerThreads;
    options.log = [](const std::string&) {};
    LeaderboardServer server(service, options);
    const int port = server.Start();

    const double seconds = LoadSeconds();
    std::atomic<int64_t> ok{0};
    std::atomic<int64_t> errors{0};
    double elapsed = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto deadline = start + std::chrono::duration<double>(seconds);
        std::vector<std::thread> clients;
        for (int c = 0; c < kClients; ++c) {
            // `c` is copied because the loop changes it; the rest can be captured by reference
            // because the threads are joined before any of it goes out of scope.
            clients.emplace_back([&, c] {
                // A fixed seed per client, so each draws the same sequence in every run but
                // differs from the others.
                std::mt19937 random(uint32_t(c + 1));
                httplib::Client client("127.0.0.1", port);
                client.set_keep_alive(true);
                client.set_tcp_nodelay(true);
                // Encoding the target a second time would turn %7B into %257B and spoil the JSON.
                client.set_url_encode(false);
                client.set_connection_timeout(5);
                client.set_read_timeout(5);
                // Checked only between requests, so the last one may end after the deadline; that
                // is why `elapsed` is measured after the joins.
                while (std::chrono::steady_clock::now() < deadline) {
                    const int player = int(random() % kPlayers);
                    auto r = client.Get(Target(op, player, int64_t(random() % 200000)));
                    // A failed connection or timeout gives an empty result. Status 200 alone is
                    // not enough either: the body must start with code 0.
                    if (r && r->status == 200 && r->body.starts_with(R"({"code":0,)")) {
                        // Relaxed order is enough for plain totals, since joining the threads
                        // makes them visible before they are read.
                        ok.fetch_add(1, std::memory_order_relaxed);
                    } else {
                        errors.fetch_add(1, std::memory_order_relaxed);
                    }
                }
            });
        }
        for (std::thread& t : clients) {
            t.join();
        }
        elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(elapsed);
    }
    server.Stop();
    // The totals cover all iterations but `elapsed` only the last, so the registrations keep
    // Iterations(1).
    state.counters["requests_per_second"] = double(ok + errors) / elapsed;
    state.counters["requests"] = double(ok + errors);
    state.counters["errors"] = double(errors);
    state.counters["clients"] = kClients;
    if (errors > 0) {
        state.SkipWithError("some requests failed");
    }
    // The server has stopped using the store by now, and the store must close its database before
    // the files go. SQLite may keep -wal and -shm files beside it; for Redis there is nothing to
    // remove.
    store.reset();
    for (const char* suffix : {"", "-wal", "-shm"}) {
        fs::remove(db.string() + suffix);
    }
}

}  // namespace

// Manual time reports the measured load phase, without the seeding or the server's start and stop.
BENCHMARK_CAPTURE(Load, SqliteSubmit, Store::Sqlite, Op::Submit)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(Load, SqliteFetch, Store::Sqlite, Op::Fetch)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(Load, RedisSubmit, Store::Redis, Op::Submit)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(Load, RedisFetch, Store::Redis, Op::Fetch)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
