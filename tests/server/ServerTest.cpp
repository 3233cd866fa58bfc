/*
 * Tests the leaderboard over real HTTP, first with a server inside the test process and then with
 * the built executable as a child process. The in-process tests cover encoding, refusals, methods
 * and the log, whose lines arrive from server threads and are shared with the test under a mutex.
 * The executable tests cover scores kept across a restart and start-up with unusable flags. There,
 * Start picks a port and polls until the child answers or exits, and Stop ends it; both leave the
 * child's wait status in the fixture for the test to judge.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include <httplib.h>
#include <spawn.h>
#include <sys/wait.h>
#include <nlohmann/json.hpp>

#include "engine/net/Url.h"
#include "server/DeviceKeys.h"
#include "server/LeaderboardServer.h"
#include "server/LeaderboardService.h"
#include "server/SqliteLeaderboardStore.h"
#include "tests/server/ContentDto.h"
#include "tests/server/RedisProcess.h"
#include "tests/server/RunningServer.h"

// POSIX leaves it to the program to declare this. It is passed on when the executable is started,
// so the child gets the test's environment.
extern char** environ;

using namespace Tobrivanto::Server;
using Json = nlohmann::ordered_json;
using ServerTests::Get;
namespace fs = std::filesystem;

namespace {

std::string Content(const std::string& uni, int64_t score, const std::string& name) {
    return ServerTests::SubmissionContent(uni, score, name, "2");
}

// The id is pasted into the JSON as it is, so it must hold no quotes or backslashes.
std::string FetchContent(const std::string& uni) {
    return R"({"leaderboardId":101,"type":0,"totalNum":0,"uni":")" + uni +
           R"(","score":0,"name":"","head":"1","myRank":0,"leaderboard":[]})";
}

// The content has to be encoded, or an ampersand inside it would end the parameter early and the
// rest would be read as another one.
std::string Query(int key, const std::string& content) {
    return "/leaderboard?key=" + std::to_string(key) + "&content=" + Engine::UrlEncode(content);
}

// A running server on an in-memory store with default guarding, under which unsigned submissions
// are accepted. Tests can therefore write with made-up device ids and look into the store
// directly.
class ServerTest : public testing::Test {
protected:
    // Keeps the server's log lines; the members it uses come before the server.
    ServerOptions LoggingOptions() {
        ServerOptions options;
        options.threads = 4;
        // Called from the server's threads, hence the lock around the shared list.
        options.log = [this](const std::string& line) {
            std::lock_guard lock(mutex);
            lines.push_back(line);
        };
        return options;
    }

    // The line of a request is written after its answer went out: wait for it.
    std::vector<std::string> LinesWhenThereAre(size_t n) {
        // Waits at most about 5 seconds (500 tries of 10 ms), then returns whatever has arrived,
        // so a missing line fails the caller's size check instead of hanging the test.
        for (int i = 0; i < 500; ++i) {
            {
                // The inner block frees the lock before the sleep; holding it would keep the
                // server from adding the very line being waited for.
                std::lock_guard lock(mutex);
                if (lines.size() >= n) {
                    return lines;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::lock_guard lock(mutex);
        return lines;
    }

    std::mutex mutex;
    std::vector<std::string> lines;
    SqliteLeaderboardStore store{":memory:"};
    LeaderboardService service{store};
    ServerTests::RunningServer server{service, LoggingOptions()};
    // Initialised from the server, so it must stay declared after it.
    const int port = server.port();
};

TEST_F(ServerTest, ANameWithAnAmpersandAndSpacesArrivesUnchanged) {
    // Each of these signs means something in a query: & separates, = assigns, + can stand for a
    // space and % starts an escape. One missed encoding or one decoding too many would change the
    // name.
    const std::string name = "Tom & Jerry + Co = 100%";
    auto submitted = Get(port, Query(3001, Content("dev-1", 42, name)));
    ASSERT_TRUE(submitted) << httplib::to_string(submitted.error());
    EXPECT_EQ(submitted->status, 200) << submitted->body;
    EXPECT_EQ(submitted->get_header_value("Content-Type"), "application/json");
    auto fetched = Get(port, Query(3002, FetchContent("dev-1")));
    ASSERT_TRUE(fetched);
    const Json body = Json::parse(fetched->body);
    ASSERT_EQ(body["data"]["leaderboard"].size(), 1u);
    EXPECT_EQ(body["data"]["leaderboard"][0]["name"], name);
    EXPECT_EQ(body["data"]["myRank"], 1);
}

TEST_F(ServerTest, EveryRefusalIsAJsonAnswer) {
    struct Case {
        const char* what;
        std::string target;
        int status;
        int code;
    };
    // 8 KiB is 8192 bytes, so 9000 is just beyond the limit, while the 20,000 used below is far
    // beyond it and is turned away at an earlier stage.
    const std::string longContent(9000, 'x');
    const Case cases[] = {
        {"no query", "/leaderboard", 400, 1},
        {"unknown key", "/leaderboard?key=1&content=%7B%7D", 400, 1},
        {"content not JSON", "/leaderboard?key=3001&content=%7B%22uni", 400, 2},
        {"query over 8 KiB", "/leaderboard?key=3001&content=" + longContent, 400, 4},
        {"query far over 8 KiB", "/?key=3002&content=" + std::string(20000, 'y'), 400, 4},
    };
    for (const Case& c : cases) {
        auto r = Get(port, c.target);
        ASSERT_TRUE(r) << c.what << ": " << httplib::to_string(r.error());
        EXPECT_EQ(r->status, c.status) << c.what;
        // Parsing without exceptions gives a discarded value for bad JSON, so the failure can name
        // the case and show the body.
        const Json body = Json::parse(r->body, nullptr, false);
        ASSERT_FALSE(body.is_discarded()) << c.what << ": " << r->body;
        EXPECT_EQ(body["code"], c.code) << c.what;
        EXPECT_TRUE(body["data"].is_null()) << c.what;
    }
    // A POST is checked more loosely here: it must be an error and still carry JSON. The exact
    // status and the Allow header are checked in the test of methods.
    httplib::Client client("127.0.0.1", port);
    auto posted = client.Post("/leaderboard", "key=3001", "application/x-www-form-urlencoded");
    ASSERT_TRUE(posted);
    EXPECT_GE(posted->status, 400);
    EXPECT_FALSE(Json::parse(posted->body, nullptr, false).is_discarded()) << posted->body;
    // The service is still there.
    auto after = Get(port, Query(3002, FetchContent("x")));
    ASSERT_TRUE(after);
    EXPECT_EQ(after->status, 200);
}

TEST_F(ServerTest, LogsOneLinePerRequestWithoutTheContent) {
    // Five requests with five different outcomes: a submission, a fetch, a key that is no number,
    // a query over the limit and one that the HTTP layer refuses.
    Get(port, Query(3001, Content("secret-device", 7, "Secret Name")));
    Get(port, Query(3002, FetchContent("secret-device")));
    Get(port, "/leaderboard?key=oops");
    Get(port, "/leaderboard?key=3001&content=" + std::string(9000, 'z'));
    Get(port, "/leaderboard?key=3001&content=" + std::string(20000, 'z'));
    // An answer can arrive before its line is written, so reading the list straight away could
    // miss the last ones.
    const std::vector<std::string> seen = LinesWhenThereAre(5);
    ASSERT_EQ(seen.size(), 5u);
    // Lines come from the server's threads, each after its answer: their order may differ.
    auto count = [&](const std::string& fragment) {
        return std::count_if(seen.begin(), seen.end(), [&](const std::string& line) {
            return line.find(fragment) != std::string::npos;
        });
    };
    EXPECT_EQ(count("127.0.0.1 GET /leaderboard key=3001 -> 200 code=0"), 1);
    EXPECT_EQ(count("127.0.0.1 GET /leaderboard key=3002 -> 200 code=0"), 1);
    // The text "oops" is not a number and is logged as key 0, so what the sender wrote does not
    // reach the log.
    EXPECT_EQ(count("127.0.0.1 GET /leaderboard key=0 -> 400 code=1"), 1);
    // A query over 8 KiB is refused without its key being read.
    EXPECT_EQ(count("127.0.0.1 GET /leaderboard key=0 -> 400 code=4"), 1);
    // A request line the HTTP layer refused is logged without what it could not read.
    EXPECT_EQ(count("127.0.0.1 - - key=0 -> 400 code=4"), 1);
    // A line break is looked for too, since a request that could bring one in would be able to add
    // log lines of its own.
    for (const std::string& line : seen) {
        EXPECT_EQ(line.find("Secret"), std::string::npos) << line;
        EXPECT_EQ(line.find("secret-device"), std::string::npos) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    }
}

TEST_F(ServerTest, HeadChangesNothingAndOtherMethodsAreRefusedWithAllow) {
    httplib::Client client("127.0.0.1", port);
    client.set_url_encode(false);
    // A valid submission, so the 200 is the answer a GET would get, but the score must not be
    // stored. The empty board checked below proves that.
    auto head = client.Head(Query(3001, Content("dev-h", 50, "Head")));
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_TRUE(head->body.empty());
    EXPECT_EQ(head->get_header_value("Content-Type"), "application/json");
    // A HEAD tells a refusal as GET would.
    auto badHead = client.Head("/leaderboard?key=3001&content=%7B");
    ASSERT_TRUE(badHead);
    EXPECT_EQ(badHead->status, 400);
    EXPECT_EQ(store.Fetch(101, "dev-h", 10).total, 0);

    // The target would be accepted as a GET. If one of the methods were handled like GET, the row
    // would show up in the last check of this test.
    const std::string target = Query(3001, Content("dev-m", 60, "M"));
    std::vector<std::pair<const char*, httplib::Result>> answers;
    answers.emplace_back("POST", client.Post(target.c_str(), "", "text/plain"));
    answers.emplace_back("PUT", client.Put(target.c_str(), "", "text/plain"));
    answers.emplace_back("PATCH", client.Patch(target.c_str(), "", "text/plain"));
    answers.emplace_back("DELETE", client.Delete(target.c_str()));
    answers.emplace_back("OPTIONS", client.Options(target.c_str()));
    for (auto& [method, r] : answers) {
        ASSERT_TRUE(r) << method;
        EXPECT_EQ(r->status, 405) << method;
        EXPECT_EQ(r->get_header_value("Allow"), "GET, HEAD") << method;
        const Json body = Json::parse(r->body, nullptr, false);
        ASSERT_FALSE(body.is_discarded()) << method << ": " << r->body;
        // The body must say it is an error as well, for callers that look at the code and not at
        // the HTTP status.
        EXPECT_NE(body["code"], 0) << method;
    }
    EXPECT_EQ(store.Fetch(101, "dev-m", 10).total, 0);
}

TEST_F(ServerTest, ARangeHeaderStillGetsTheWholeAnswer) {
    Get(port, Query(3001, Content("dev-r", 70, "R")));
    // The first six bytes, two separate pieces, the last three bytes, and a start beyond the end.
    // Honouring these would give a 206 with part of the JSON, or a 416 for the last.
    for (const char* range : {"bytes=0-5", "bytes=0-1,5-9", "bytes=-3", "bytes=9999-"}) {
        httplib::Client client("127.0.0.1", port);
        client.set_url_encode(false);
        auto r = client.Get(Query(3002, FetchContent("dev-r")), {{"Range", range}});
        ASSERT_TRUE(r) << range;
        EXPECT_EQ(r->status, 200) << range;
        EXPECT_EQ(r->get_header_value("Content-Type"), "application/json") << range;
        const Json body = Json::parse(r->body, nullptr, false);
        ASSERT_FALSE(body.is_discarded()) << range << ": " << r->body;
        // A cut body would not parse, and this value shows that the whole answer came through.
        EXPECT_EQ(body["data"]["totalNum"], 1) << range;
    }
}

// The real executable, started as `scripts/play` starts it.
class ExecutableTest : public testing::Test {
protected:
    // The process id keeps runs apart. The folder is emptied first, because an old database or key
    // file would change what the tests see.
    ExecutableTest() {
        dir = fs::temp_directory_path() / ("tobrivanto-service-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~ExecutableTest() override {
        // The child is stopped before its folder is deleted, so it is not left running on files
        // that are gone.
        Stop();
        fs::remove_all(dir);
    }
    // Starts the service; returns false when it exits before answering.
    bool Start(std::vector<std::string> flags) {
        // The port is free when asked for but not reserved, and the child binds it later.
        port = ServerTests::FreeLoopbackPort();
        std::vector<std::string> args = {TOBRIVANTO_BINARY_DIR "/server/tobrivanto-leaderboard",
                                         "--port", std::to_string(port)};
        args.insert(args.end(), flags.begin(), flags.end());
        // posix_spawn wants a null-terminated array of char pointers. They point into the strings
        // of `args`, so that vector must not be changed after this loop.
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        const std::string out = (dir / "service.log").string();
        // Opens the log as the child's standard output. Appending keeps the first run's lines when
        // the service is started again.
        posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                         0644);
        // Standard error goes to the same file. The actions run in the order added, so output must
        // be opened before it is copied.
        posix_spawn_file_actions_adddup2(&files, 1, 2);
        const int rc = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&files);
        // No child exists after a failed start, so the id is cleared to keep Stop from signalling
        // it.
        if (rc != 0) {
            pid = -1;
            return false;
        }
        for (int i = 0; i < 500; ++i) {
            // Any HTTP answer will do, even a refusal: it shows that the service is listening.
            if (Get(port, "/")) {
                return true;
            }
            // With WNOHANG this returns at once: 0 while the child runs, its id once it has
            // exited. The exit is then collected into `status`, and the id is cleared because the
            // system may give it to another process.
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Out of time with the child still running. Its id is kept, so Stop can still end it.
        return false;
    }
    // Sends SIGTERM and returns the exit status.
    int Stop() {
        // Without a running child this sends nothing and returns the last status collected. The
        // value is the raw one from waitpid, so callers need WIFEXITED and WEXITSTATUS to read it.
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, &status, 0);
            pid = -1;
        }
        return status;
    }
    std::string Log() const {
        std::ifstream in(dir / "service.log");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void SubmitThenFetchAcrossARestart(std::vector<std::string> flags) {
        // Both starts get the same key file. With a new key the device registered in the first run
        // would be unknown in the second.
        flags.push_back("--key-file");
        flags.push_back((dir / "service.key").string());
        ASSERT_TRUE(Start(flags)) << Log();
        // Unsigned, the submission is refused; a registered device's signed one is kept.
        auto unsigned_ = Get(port, Query(3001, Content("dev-9", 314, "Pi")));
        ASSERT_TRUE(unsigned_);
        EXPECT_EQ(unsigned_->status, 401) << unsigned_->body;
        auto reg = Get(port, "/leaderboard?key=3003&content=%7B%7D");
        ASSERT_TRUE(reg);
        ASSERT_EQ(reg->status, 200) << reg->body;
        const Json device = Json::parse(reg->body)["data"];
        const std::string uni = device["uni"];
        const std::string content = Content(uni, 314, "Pi");
        // The service's own time is used for signing, so the test's clock cannot make the request
        // look too old or too new.
        const int64_t now = device["time"];
        auto r = Get(port, Query(3001, content) + "&time=" + std::to_string(now) + "&sig=" +
                               DeviceKeys::Signature(device["secret"].get<std::string>(), 3001, now,
                                                     content));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200) << r->body;
        const int stopped = Stop();
        // Both parts matter: a process killed by the signal has not exited by itself, even though
        // it is gone.
        EXPECT_TRUE(WIFEXITED(stopped) && WEXITSTATUS(stopped) == 0) << stopped;
        // Read after Stop, because a request's line is written after its answer and might not be
        // there yet while the service runs.
        EXPECT_NE(Log().find("key=3001 -> 200 code=0"), std::string::npos) << Log();

        ASSERT_TRUE(Start(flags)) << Log();
        // This process has received no submission, so the row can come only from the store.
        auto f = Get(port, Query(3002, FetchContent(uni)));
        ASSERT_TRUE(f);
        const Json body = Json::parse(f->body);
        ASSERT_EQ(body["data"]["leaderboard"].size(), 1u);
        EXPECT_EQ(body["data"]["leaderboard"][0]["score"], 314);
        EXPECT_EQ(body["data"]["leaderboard"][0]["name"], "Pi");
    }

    fs::path dir;
    pid_t pid = -1;
    int status = 0;
    int port = 0;
};

TEST_F(ExecutableTest, KeepsScoresInSqliteAndStopsCleanlyOnSigterm) {
    SubmitThenFetchAcrossARestart({"--db", (dir / "board.db").string()});
}

TEST_F(ExecutableTest, KeepsScoresInRedis) {
    ServerTests::RedisProcess redis;
    if (!redis.available()) {
        GTEST_SKIP() << redis.why();
    }
    // The Redis server keeps running while the service restarts. It has no persistence of its own,
    // so stopping it in between would lose the score.
    SubmitThenFetchAcrossARestart({"--redis", "127.0.0.1:" + std::to_string(redis.port())});
}

TEST_F(ExecutableTest, RefusesFlagsAndStoresItCannotUse) {
    // In order: a port where nothing listens, text that is no address, a folder in place of a
    // database file, two stores at once, and no threads.
    const std::vector<std::vector<std::string>> cases = {
        {"--redis", "127.0.0.1:" + std::to_string(ServerTests::FreeLoopbackPort())},
        {"--redis", "nonsense"},
        {"--db", dir.string()},
        {"--db", (dir / "a.db").string(), "--redis", "127.0.0.1:6379"},
        {"--threads", "0"},
    };
    for (const auto& flags : cases) {
        // False means the child ended before answering. Start has then already collected its exit
        // status, which the next check reads.
        EXPECT_FALSE(Start(flags)) << flags[0] << " " << flags[1];
        // The service must end by itself with an error code; dying from a signal would not pass.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << flags[0] << " " << flags[1];
    }
}

}  // namespace
