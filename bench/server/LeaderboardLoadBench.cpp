// Load test of the leaderboard service: client threads send submissions or fetches over
// loopback for a fixed time against the real HTTP server and each store, and report requests
// per second and errors (which must stay 0). TOBRIVANTO_LOAD_SECONDS sets the time of each
// run (default 2). The attack cases hold 1,000 idle connections from 32 loopback addresses
// and 8 that send a byte every 2 s while the clients submit, and report the p99 time of a
// submission.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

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

// Store, Op and Attack pick the case that Load runs. Load fills a store with players, starts a
// server on it, may open the extra connections of SlowAndIdleAttack, then has kClients threads
// request Target paths until a deadline. The threads share two atomic counts and one latency list,
// which become counters once every thread is joined.
enum class Store { Sqlite, Redis };
enum class Op { Submit, Fetch };
enum class Attack { None, SlowAndIdle };

constexpr int kClients = 8;
constexpr int kServerThreads = 8;
constexpr int kPlayers = 5000;

// atof gives 0 for text that is not a number, so an unset variable, "abc", "0" and "-3" all end up
// as 2 seconds.
double LoadSeconds() {
    const char* s = std::getenv("TOBRIVANTO_LOAD_SECONDS");
    const double v = s ? std::atof(s) : 0.0;
    return v > 0 ? v : 2.0;
}

// Connects to the server from a chosen loopback address. The local port stays 0, so the system
// picks a free one. Returns -1 on any failure; otherwise the caller owns the descriptor and must
// close it.
int ConnectFrom(int port, const std::string& from) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from.c_str(), &local.sin_addr);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(uint16_t(port));
    inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    if (fd >= 0 && (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
                    ::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Idle connections and slow senders, until `stop`; slow ones reconnect when cut off.
class SlowAndIdleAttack {
public:
    SlowAndIdleAttack(int port) : m_port(port) {
        // Raises the soft descriptor limit to the hard one: the server runs in this same process,
        // so an accepted connection takes a descriptor at both ends.
        rlimit files{};
        getrlimit(RLIMIT_NOFILE, &files);
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
        for (int i = 0; i < 1000; ++i) {
            m_idle.push_back(ConnectFrom(port, "127.0.3." + std::to_string(1 + i % 32)));
        }
        m_slow = std::thread([this] { Slow(); });
    }
    // The flag must be set before the join, or Slow would never return; Slow closes its own
    // sockets, so only the idle ones are left to close here.
    ~SlowAndIdleAttack() {
        m_stop = true;
        m_slow.join();
        for (const int fd : m_idle) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }

private:
    void Slow() {
        std::vector<int> fds(8, -1);
        const std::string request = "GET /leaderboard?key=3002&content=%7B%7D HTTP/1.1\r\n\r\n";
        for (size_t at = 0; !m_stop; ++at) {
            for (int& fd : fds) {
                // MSG_NOSIGNAL turns a send to a closed peer into an error return; without it
                // SIGPIPE would end the whole benchmark.
                if (fd < 0 || ::send(fd, &request[at % request.size()], 1, MSG_NOSIGNAL) != 1) {
                    if (fd >= 0) {
                        ::close(fd);
                    }
                    fd = ConnectFrom(m_port, "127.0.4.1");
                }
            }
            // 200 naps of 10 ms make the 2 s between bytes, cut short so that the destructor's
            // join waits about one nap at most.
            for (int t = 0; t < 200 && !m_stop; ++t) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        for (const int fd : fds) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }

    int m_port;
    std::atomic<bool> m_stop{false};
    std::vector<int> m_idle;
    std::thread m_slow;
};

std::string Uni(int i) {
    return "device-" + std::to_string(i);
}

// Builds the request path with the JSON content already URL-encoded, so the client sending it must
// not encode it again.
std::string Target(Op op, int player, int64_t score) {
    const std::string content =
        op == Op::Submit
            ? R"({"leaderboardId":0,"type":1,"totalNum":0,"uni":")" + Uni(player) +
                  R"(","score":)" + std::to_string(score) + R"(,"name":"Runner )" +
                  std::to_string(player) + R"(","head":"3","myRank":0,"leaderboard":[]})"
            : R"({"leaderboardId":101,"type":0,"totalNum":0,"uni":")" + Uni(player) +
                  R"(","score":0,"name":"","head":"3","myRank":0,"leaderboard":[]})";
    return "/leaderboard?key=" + std::string(op == Op::Submit ? "3001" : "3002") +
           "&content=" + Engine::UrlEncode(content);
}

void Load(benchmark::State& state, Store kind, Op op, Attack attack = Attack::None,
          int players = kPlayers) {
    // Declared before the store and so destroyed after it: the store's server stays up for as long
    // as the store exists.
    std::unique_ptr<ServerTests::RedisProcess> redis;
    std::unique_ptr<LeaderboardStore> store;
    // The process id keeps concurrent runs apart; cases within one process share this path, so
    // each starts and ends by removing the file.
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
        fs::remove(db);
        store = std::make_unique<SqliteLeaderboardStore>(db.string());
    }
    // A board with players on it, so that a fetch has its 100 rows and a rank to count.
    for (int i = 0; i < players; ++i) {
        // 7919 shares no factor with 100000, so scores stay distinct up to 100000 players: player
        // 1 gets 7919, player 13 gets 102947 % 100000 = 2947.
        store->Submit(LeaderboardService::kEndlessBoard, Uni(i), (i * 7919) % 100000, "Runner",
                      "1");
    }
    // Eight clients on one address far outrun any player: no rate limits here.
    ServiceGuard guard;
    guard.addressBurst = 0;
    guard.deviceBurst = 0;
    LeaderboardService service(*store, {LeaderboardService::kEndlessBoard}, guard);
    ServerOptions options;
    // Port 0 lets the system choose a free port; Start returns the one in use.
    options.port = 0;
    options.threads = kServerThreads;
    options.log = [](const std::string&) {};
    LeaderboardServer server(service, options);
    const int port = server.Start();

    std::unique_ptr<SlowAndIdleAttack> attacker;
    if (attack == Attack::SlowAndIdle) {
        // Built before the timed loop, so the idle connections have been attempted before the
        // first client request.
        attacker = std::make_unique<SlowAndIdleAttack>(port);
    }
    const double seconds = LoadSeconds();
    std::mutex latencyMutex;
    std::vector<double> latencies;
    std::atomic<int64_t> ok{0};
    std::atomic<int64_t> errors{0};
    // Holds the last iteration's time only, while the request counts add up over all of them, so
    // the rate below relies on Iterations(1).
    double elapsed = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto deadline = start + std::chrono::duration<double>(seconds);
        std::vector<std::thread> clients;
        for (int c = 0; c < kClients; ++c) {
            // `c` is captured by value because the loop goes on changing it; the rest can be
            // references, since the threads are joined before those objects go away.
            clients.emplace_back([&, c] {
                // A fixed seed per client repeats the same sequence of players and scores in every
                // run, and a private generator needs no lock.
                std::mt19937 random(uint32_t(c + 1));
                httplib::Client client("127.0.0.1", port);
                client.set_keep_alive(true);
                client.set_tcp_nodelay(true);
                // Target has already encoded the content; a second pass could turn each "%" into
                // "%25".
                client.set_url_encode(false);
                client.set_connection_timeout(5);
                client.set_read_timeout(5);
                // Samples gather in a private list and are merged under the mutex once at the end,
                // so clients do not wait for each other while measuring.
                std::vector<double> mine;
                while (std::chrono::steady_clock::now() < deadline) {
                    const int player = int(random() % players);
                    // The clock starts before Target builds the path, so a sample covers that work
                    // too. Failed requests are also sampled.
                    const auto sent = std::chrono::steady_clock::now();
                    auto r = client.Get(Target(op, player, int64_t(random() % 200000)));
                    mine.push_back(std::chrono::duration<double, std::milli>(
                                       std::chrono::steady_clock::now() - sent)
                                       .count());
                    // A result can be empty (no response), and a 200 can carry another code, so
                    // all three are checked. The prefix match needs "code" to stay the first
                    // field, with no spaces.
                    if (r && r->status == 200 && r->body.starts_with(R"({"code":0,)")) {
                        // Relaxed order is enough: the totals are read after the joins, which make
                        // every increment visible.
                        ok.fetch_add(1, std::memory_order_relaxed);
                    } else {
                        errors.fetch_add(1, std::memory_order_relaxed);
                    }
                }
                std::lock_guard lock(latencyMutex);
                latencies.insert(latencies.end(), mine.begin(), mine.end());
            });
        }
        for (std::thread& t : clients) {
            t.join();
        }
        // Measured after the joins, since a request sent just before the deadline still runs to
        // its end; the rate divides by this time, not by the nominal seconds.
        elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(elapsed);
    }
    // Ends the extra connections first, or Slow would keep reconnecting to a stopped server. Does
    // nothing in cases without them.
    attacker.reset();
    server.Stop();
    std::sort(latencies.begin(), latencies.end());
    if (!latencies.empty()) {
        // Indexes into the sorted list: with 200 samples p50 is element 100 and p99 is element
        // 198.
        state.counters["p50_ms"] = latencies[latencies.size() / 2];
        state.counters["p99_ms"] =
            latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)];
    }
    state.counters["players"] = players;
    state.counters["requests_per_second"] = double(ok + errors) / elapsed;
    state.counters["requests"] = double(ok + errors);
    state.counters["errors"] = double(errors);
    state.counters["clients"] = kClients;
    // Marks the case as failed in the report, so a fast run with errors does not pass for a good
    // result.
    if (errors > 0) {
        state.SkipWithError("some requests failed");
    }
    // The store lets go of the database before its files are deleted. "-wal" and "-shm" are
    // SQLite's side files; removing a file that does not exist, as in the Redis cases, is no
    // error.
    store.reset();
    for (const char* suffix : {"", "-wal", "-shm"}) {
        fs::remove(db.string() + suffix);
    }
}

}  // namespace

// One iteration is a whole run, as Load loops until its own deadline; manual time makes the report
// use the load phase alone, without filling the store.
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

// Differs from SqliteSubmit only in the extra connections, so the two p99 values can be compared
// directly.
BENCHMARK_CAPTURE(Load, SqliteSubmitUnderAttack, Store::Sqlite, Op::Submit, Attack::SlowAndIdle)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
// Attack::None is spelled out only to reach the players parameter after it: five times the default
// 5000.
BENCHMARK_CAPTURE(Load, SqliteSubmit25k, Store::Sqlite, Op::Submit, Attack::None, 25'000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(Load, SqliteFetch25k, Store::Sqlite, Op::Fetch, Attack::None, 25'000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(Load, RedisSubmit25k, Store::Redis, Op::Submit, Attack::None, 25'000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
