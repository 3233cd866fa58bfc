// The HTTP layer against clients that do not play along: pipelining, keep-alive limits,
// clients that send slowly or never, many connections from one address. Everything runs on
// loopback, bounded in connections and time.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include "engine/net/Url.h"
#include "server/LeaderboardServer.h"
#include "server/LeaderboardService.h"
#include "server/SqliteLeaderboardStore.h"
#include "tests/server/ContentDto.h"
#include "tests/server/RunningServer.h"

using namespace Tobrivanto::Server;
using Clock = std::chrono::steady_clock;

namespace {

// A TCP connection to 127.0.0.1:port from the loopback address `from`; -1 when it fails.
int Connect(int port, const char* from = "127.0.0.1") {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from, &local.sin_addr);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(uint16_t(port));
    inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    // Binding before connecting fixes the source address that the server sees.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void Send(int fd, const std::string& text) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise SIGPIPE
    // would end the whole test process.
    ASSERT_EQ(::send(fd, text.data(), text.size(), MSG_NOSIGNAL), ssize_t(text.size()));
}

// Everything the server sends until it closes the connection or `seconds` pass.
std::string ReadUntilClosed(int fd, double seconds, bool* closed = nullptr) {
    std::string text;
    // When the server keeps the connection open, the call lasts the full time, so tests also use
    // it as a pause that notices a close.
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    if (closed) {
        *closed = false;
    }
    while (Clock::now() < end) {
        // Polling in steps of 20 ms keeps recv from blocking past the deadline.
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) {
            continue;
        }
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        // 0 is an orderly close and a negative result is an error such as a reset; both count as
        // closed.
        if (n <= 0) {
            if (closed) {
                *closed = true;
            }
            break;
        }
        text.append(buffer, size_t(n));
    }
    return text;
}

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    // Resumes one character after each match, so overlapping matches count too: "aa" occurs twice
    // in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

// Returns a request target that is already URL-encoded. It goes into raw requests as it is, and an
// HTTP client must not encode it again.
std::string Submit(const std::string& uni, int64_t score) {
    return "/leaderboard?key=3001&content=" +
           Engine::UrlEncode(ServerTests::SubmissionContent(uni, score));
}

class SlowClientTest : public testing::Test {
protected:
    // Has to run before a test connects, since the port stays 0 until the server exists.
    void Start(ServerOptions options) {
        server.emplace(service, options);
        port = server->port();
    }

    // The order matters at the end of a test: members are destroyed in reverse, so the server goes
    // before the service and store that it uses.
    SqliteLeaderboardStore store{":memory:"};
    LeaderboardService service{store};
    std::optional<ServerTests::RunningServer> server;
    int port = 0;
};

TEST_F(SlowClientTest, AnswersPipelinedRequestsInOrderAndEndsConnectionsAtTheirLimits) {
    ServerOptions options;
    options.maxRequestsPerConnection = 3;
    Start(options);
    // Two requests in one write come back as two answers, in order.
    int fd = Connect(port);
    ASSERT_GE(fd, 0);
    // The first request is a good submission and the second has an unknown key, so their statuses,
    // 200 and 400, show which answer came first.
    Send(fd, "GET " + Submit("a", 5) + " HTTP/1.1\r\nHost: x\r\n\r\nGET /?key=9 HTTP/1.1\r\n\r\n");
    std::string text = ReadUntilClosed(fd, 0.5);
    EXPECT_EQ(Count(text, "HTTP/1.1 "), 2u) << text;
    EXPECT_LT(text.find("HTTP/1.1 200"), text.find("HTTP/1.1 400")) << text;
    // The third request on a connection is its last.
    Send(fd, "GET /?key=9 HTTP/1.1\r\n\r\n");
    bool closed = false;
    text = ReadUntilClosed(fd, 2.0, &closed);
    EXPECT_NE(text.find("Connection: close"), std::string::npos) << text;
    EXPECT_TRUE(closed);
    ::close(fd);

    struct Case {
        const char* what;
        std::string request;
    };
    // After each of these the server must answer once, in JSON, and then close. For the announced
    // body this also shows that the bytes of "hello" are not answered as a further request.
    const Case lastOnes[] = {
        {"a body announced", "GET /?key=9 HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello"},
        {"a chunked body", "GET /?key=9 HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n"},
        {"asked to close", "GET /?key=9 HTTP/1.1\r\nConnection: close\r\n\r\n"},
        {"HTTP/1.0 without keep-alive", "GET /?key=9 HTTP/1.0\r\n\r\n"},
        {"a malformed request line", "GET /\r\n\r\n"},
        {"a header without a colon", "GET / HTTP/1.1\r\nbroken\r\n\r\n"},
        {"another protocol", "GET / HTTP/2.0\r\n\r\n"},
    };
    for (const Case& c : lastOnes) {
        fd = Connect(port);
        ASSERT_GE(fd, 0);
        Send(fd, c.request);
        text = ReadUntilClosed(fd, 2.0, &closed);
        // The answer's status line says HTTP/1.1 even when the request named another version.
        EXPECT_EQ(Count(text, "HTTP/1.1 "), 1u) << c.what << ": " << text;
        EXPECT_NE(text.find("application/json"), std::string::npos) << c.what << ": " << text;
        EXPECT_TRUE(closed) << c.what;
        ::close(fd);
    }
}

TEST_F(SlowClientTest, CutsOffSlowSendersAndCapsConnectionsPerAddress) {
    ServerOptions options;
    options.readTimeoutSeconds = 0.5;
    options.maxConnectionsPerAddress = 4;
    Start(options);
    // A byte every 0.2 s never completes a request in time.
    int slow = Connect(port, "127.0.2.1");
    ASSERT_GE(slow, 0);
    const auto start = Clock::now();
    bool closed = false;
    const std::string request = "GET /?key=3002 HTTP/1.1\r\n\r\n";
    // The request has 27 bytes, so at 0.2 s each it would take about 5.4 s. No single gap reaches
    // the 0.5 s limit, so the close shows that the limit covers the whole request and does not
    // restart with each byte.
    for (size_t i = 0; i < request.size() && !closed; ++i) {
        ::send(slow, &request[i], 1, MSG_NOSIGNAL);
        ReadUntilClosed(slow, 0.2, &closed);
    }
    EXPECT_TRUE(closed);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
    ::close(slow);

    // An idle connection is closed too.
    int idle = Connect(port, "127.0.2.1");
    ASSERT_GE(idle, 0);
    ReadUntilClosed(idle, 3.0, &closed);
    EXPECT_TRUE(closed);
    ::close(idle);

    // Four from one address stay open, the fifth is closed at once; others still get in.
    std::vector<int> four;
    for (int i = 0; i < 4; ++i) {
        four.push_back(Connect(port, "127.0.2.2"));
        ASSERT_GE(four.back(), 0);
    }
    // Gives the server time to accept and count the four before the fifth arrives.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const int fifth = Connect(port, "127.0.2.2");
    // Connecting still succeeds, because the system completes the handshake before the server can
    // look at the address and close.
    ASSERT_GE(fifth, 0);
    // 0.3 s plus the pause above stays under the 0.5 s read timeout, so a close seen here comes
    // from the cap.
    ReadUntilClosed(fifth, 0.3, &closed);
    EXPECT_TRUE(closed);
    ::close(fifth);
    const int other = Connect(port, "127.0.2.3");
    Send(other, "GET /?key=3002 HTTP/1.1\r\n\r\n");
    // The request has no content, so 400 is the expected answer; it proves that this address was
    // served.
    EXPECT_NE(ReadUntilClosed(other, 0.3).find("HTTP/1.1 400"), std::string::npos);
    ::close(other);
    for (const int fd : four) {
        ::close(fd);
    }
}

TEST_F(SlowClientTest, RealSubmitsAreAnsweredWhileSlowAndIdleConnectionsHoldOn) {
    // The attack: 1,000 idle connections from 32 addresses and 8 that send a byte every 2 s.
    constexpr int kIdle = 1000;
    constexpr int kSlow = 8;
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    // Raises the soft limit to the hard one, which needs no privileges. Both ends of each
    // connection live in this process, so the test needs 2 * 1008 + 200 = 2216 descriptors and is
    // skipped when it cannot have them.
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
    if (files.rlim_cur < rlim_t(2 * (kIdle + kSlow) + 200)) {
        GTEST_SKIP() << "only " << files.rlim_cur << " descriptors";
    }
    ServerOptions options;
    // Fewer threads than slow senders: a server that tied one thread to each connection would have
    // none left for the players.
    options.threads = 4;
    Start(options);
    std::vector<int> idle;
    for (int i = 0; i < kIdle; ++i) {
        // Spreads the connections so that each address holds 31 or 32 of them.
        const std::string from = "127.0.3." + std::to_string(1 + i % 32);
        idle.push_back(Connect(port, from.c_str()));
        ASSERT_GE(idle.back(), 0) << i;
    }
    std::atomic<bool> done{false};
    std::thread slow([&] {
        std::vector<int> fds;
        for (int i = 0; i < kSlow; ++i) {
            fds.push_back(Connect(port, "127.0.4.1"));
        }
        const std::string request = "GET " + Submit("slow", 1) + " HTTP/1.1\r\n\r\n";
        // Each round sends the same single byte on all eight connections, so the requests advance
        // together and stay unfinished.
        for (size_t at = 0; !done && at < request.size(); ++at) {
            for (const int fd : fds) {
                ::send(fd, &request[at], 1, MSG_NOSIGNAL);
            }
            // The 2 s pause is cut into 10 ms steps so that the thread notices `done` soon and the
            // join below does not wait long.
            for (int t = 0; t < 200 && !done; ++t) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        for (const int fd : fds) {
            ::close(fd);
        }
    });

    // Real players, each on a connection of its own as the game makes them.
    std::vector<double> ms;
    for (int i = 0; i < 100; ++i) {
        // The clock starts before the client exists, so the time includes connecting, where a
        // blocked server would also show.
        const auto start = Clock::now();
        httplib::Client client("127.0.0.1", port);
        // Submit has already encoded the target; a second pass would turn each "%" into "%25".
        client.set_url_encode(false);
        client.set_connection_timeout(5);
        client.set_read_timeout(5);
        auto r = client.Get(Submit("player-" + std::to_string(i), 100 + i));
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        ASSERT_TRUE(r) << i << ": " << httplib::to_string(r.error());
        EXPECT_EQ(r->status, 200) << r->body;
    }
    done = true;
    slow.join();
    for (const int fd : idle) {
        ::close(fd);
    }
    // A blocked server keeps them waiting for seconds; this bound only tells blocked from
    // served (the figures are the load benchmark's).
    EXPECT_LT(*std::max_element(ms.begin(), ms.end()), 1000.0);
    // Exactly the hundred players are stored. A slow submission that had got through would add the
    // id "slow" and make it 101.
    EXPECT_EQ(store.Fetch(101, "player-0", 1).total, 100);
}

}  // namespace
