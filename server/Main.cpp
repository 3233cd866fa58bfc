// tobrivanto-leaderboard: the leaderboard service the game posts endless-mode scores to.
#include <csignal>
#include <memory>
#include <thread>

#include <pthread.h>
#include <sys/resource.h>

#include <spdlog/spdlog.h>
#include <CLI/CLI.hpp>

#include "server/DeviceKeys.h"
#include "server/LeaderboardServer.h"
#include "server/LeaderboardService.h"
#include "server/RedisLeaderboardStore.h"
#include "server/SqliteLeaderboardStore.h"
#include "server/StaticSite.h"

using namespace Tobrivanto::Server;

// Sets up the store, keys, service and server in that order, since each later one uses an earlier
// one. As locals they are destroyed in reverse, so the store and the keys outlive the service, and
// the service outlives the server. Returns 2 for an unusable --redis or --web value, 1 for a
// failing store, key file, bind or listener, and CLI11's own code when parsing ends the run.
int main(int argc, char** argv) {
    CLI::App cli{"tobrivanto-leaderboard: the game's leaderboard service"};
    ServerOptions server;
    std::string db = "leaderboard.db";
    std::string redis;
    std::string keyFile = "leaderboard.key";
    ServiceGuard guard;
    std::string web;
    cli.add_option("--bind", server.bind, "Address to listen on")->capture_default_str();
    // 0 is not accepted here, although ServerOptions takes it to mean any free port.
    cli.add_option("--port", server.port, "Port to listen on")
        ->check(CLI::Range(1, 65535))
        ->capture_default_str();
    // The handle is kept so that --redis can exclude this option; giving both is a parse error.
    auto* dbOpt = cli.add_option("--db", db, "SQLite file of the boards (the default store)")
                      ->capture_default_str();
    cli.add_option("--redis", redis, "Keep the boards in Redis at HOST:PORT instead")
        ->excludes(dbOpt);
    cli.add_option("--threads", server.threads, "Requests answered at once")
        ->check(CLI::Range(1, 256))
        ->capture_default_str();
    cli.add_option(
           "--key-file", keyFile,
           "The service's key (made when missing); every instance of one board needs the same")
        ->capture_default_str();
    // Writes straight into the guard. The upper bound is the cap the service applies itself, so an
    // accepted value is never lowered later.
    cli.add_option("--max-score", guard.maxScore, "The best distance a run can reach")
        ->check(CLI::Range(int64_t(1), LeaderboardService::kMaxScore))
        ->capture_default_str();
    cli.add_option("--trusted-proxy", server.trustedProxy,
                   "Address of a balancer whose X-Forwarded-For names the client");
    cli.add_option("--per-address", server.maxConnectionsPerAddress,
                   "Connections open at once from one address")
        ->check(CLI::Range(1, 100000))
        ->capture_default_str();
    cli.add_option("--web", web, "Also serve the web game built in DIR on the same port")
        ->check(CLI::ExistingDirectory);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help is also reported as a ParseError; exit prints the right text and returns 0 for it.
        return cli.exit(e);
    }
    spdlog::set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");

    // Every connection is a descriptor: take all the system allows.
    rlimit files{};
    // Raises the soft limit to the hard one, which needs no privileges. If it fails, the service
    // goes on with the limit it has.
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }

    // Signals are taken by one thread with sigwait, so stopping never runs in a handler.
    sigset_t signals;
    // Must come before the first thread is started: new threads inherit the mask, and one without
    // it could receive SIGTERM and end the process by the default action.
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // A log file keeps its last lines if the service is killed (threads made after the mask).
    spdlog::flush_every(std::chrono::seconds(1));
    spdlog::flush_on(spdlog::level::warn);

    std::unique_ptr<LeaderboardStore> store;
    try {
        if (!redis.empty()) {
            const std::optional<HostPort> address = ParseHostPort(redis);
            if (!address) {
                spdlog::error("--redis wants HOST:PORT, not '{}'", redis);
                return 2;
            }
            RedisLeaderboardStore::Options options;
            options.host = address->host;
            options.port = address->port;
            // One connection for each request that can be answered at once.
            options.connections = server.threads;
            store = std::make_unique<RedisLeaderboardStore>(options);
        } else {
            store = std::make_unique<SqliteLeaderboardStore>(db);
        }
    } catch (const StoreError& e) {
        spdlog::error("{}", e.what());
        return 1;
    }

    if (!web.empty()) {
        try {
            server.site = std::make_shared<const StaticSite>(web);
            const StaticSite::Kept kept = server.site->Warm();
            // Bytes divided by 1048576: 5242880 is shown as 5.0 MB.
            spdlog::info("web game: {} files, {:.1f} MB ({:.1f} MB as sent)", kept.files,
                         double(kept.bytes) / 1048576.0, double(kept.gzipBytes) / 1048576.0);
        } catch (const std::exception& e) {
            spdlog::error("{}", e.what());
            return 2;
        }
    }

    // An optional, so the keys can be made inside the try and still live until main returns.
    std::optional<DeviceKeys> keys;
    try {
        keys.emplace(DeviceKeys::FromFile(keyFile));
    } catch (const std::exception& e) {
        spdlog::error("{}", e.what());
        return 1;
    }
    // Set before the service is built, because the service takes its own copy of the guard. The
    // pointer refers to `keys` above, which must not be replaced from here on.
    guard.keys = &*keys;
    LeaderboardService service(*store, {LeaderboardService::kEndlessBoard}, guard);
    LeaderboardServer http(service, server);
    try {
        // Binding comes before the waiter thread starts: returning from the catch below with a
        // thread still joinable would terminate the program. It also settles the port logged
        // later.
        http.Bind();
    } catch (const std::exception& e) {
        spdlog::error("{}", e.what());
        return 1;
    }
    // Sleeps in sigwait until a signal arrives, then calls Stop from this thread, which makes
    // Serve return in the main one.
    std::thread waiter([&] {
        int received = 0;
        sigwait(&signals, &received);
        spdlog::info("signal {}: stopping", received);
        http.Stop();
    });
    spdlog::info("leaderboard service on http://{}:{}/ ({})", server.bind, http.port(),
                 store->Describe());
    // `server` is still intact here, as LeaderboardServer received a copy of the options.
    if (server.site) {
        spdlog::info("web game from {} on http://{}:{}/", server.site->root().string(), server.bind,
                     http.port());
    }
    // Runs on the main thread and blocks until Stop or a listening error.
    const bool served = http.Serve();
    // Serve also returns on its own when listening fails: wake the waiter then.
    pthread_kill(waiter.native_handle(), SIGTERM);
    // The waiter uses locals of main by reference, so it has to finish before they go. SIGTERM is
    // blocked in it as well, so the call above wakes sigwait and does not kill the process.
    waiter.join();
    return served ? 0 : 1;
}
