// Any bytes sent to the leaderboard service: once as the decoded "key" and "content" of a
// request straight to the protocol, once raw over a loopback connection to a running server
// (request line, headers, what follows), with an in-memory board behind both. Nothing a
// client sends may crash the service or leave it unable to answer.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "server/LeaderboardServer.h"
#include "server/LeaderboardService.h"
#include "server/SqliteLeaderboardStore.h"

namespace {

using namespace Tobrivanto::Server;

struct Service {
    SqliteLeaderboardStore store{":memory:"};
    LeaderboardService service{store};
    std::unique_ptr<LeaderboardServer> server;
    int port = 0;
};

Service* g_service = nullptr;

// Sends `bytes`, closes the sending side and reads until the server closes (or a second
// passes); true when something came back.
bool Exchange(int port, const std::string& bytes) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        return false;
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool answered = false;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) {
                break;
            }
            sent += size_t(n);
        }
        shutdown(fd, SHUT_WR);
        char buffer[4096];
        pollfd p{fd, POLLIN, 0};
        while (poll(&p, 1, 1000) > 0) {
            const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) {
                break;
            }
            answered = true;
        }
    }
    close(fd);
    return answered;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_service = new Service;
    ServerOptions options;
    options.port = 0;
    options.threads = 2;
    options.readTimeoutSeconds = 0.5;
    options.writeTimeoutSeconds = 0.5;
    options.maxConnectionsPerAddress = 1024;
    options.maxRequestsPerConnection = 1000;
    options.log = [](const std::string&) {};
    g_service->server = std::make_unique<LeaderboardServer>(g_service->service, options);
    g_service->port = g_service->server->Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // The protocol alone: the text before the first newline is the key, the rest the content.
    const size_t newline = bytes.find('\n');
    const std::string key = bytes.substr(0, newline);
    const std::string content = newline == std::string::npos ? "" : bytes.substr(newline + 1);
    (void)g_service->service.Handle(key, content, bytes.size());

    // The whole server: whatever arrived, a well-formed request afterwards is still answered.
    (void)Exchange(g_service->port, bytes);
    if (!Exchange(g_service->port, "GET /leaderboard?key=3002 HTTP/1.1\r\nHost: x\r\n\r\n")) {
        __builtin_trap();
    }
    return 0;
}
