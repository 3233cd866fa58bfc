#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "server/HttpServer.h"

namespace Tobrivanto::Server {

class LeaderboardService;
class StaticSite;

struct ServerOptions {
    std::string bind = "127.0.0.1";    ///< address to listen on; loopback unless told otherwise
    int port = 8765;                   ///< 0 picks a free port (tests)
    int threads = 8;                   ///< requests answered at once
    double readTimeoutSeconds = 5.0;   ///< for a request's line and headers to arrive
    double writeTimeoutSeconds = 5.0;  ///< for the client to take an answer
    int maxConnectionsPerAddress = 64;
    int maxRequestsPerConnection = 100;
    /// The address of a balancer in front: for its requests the client's address (for the
    /// rate limits) is the last one of X-Forwarded-For. Nobody else is believed.
    std::string trustedProxy;
    /// Receives one line per request. Unset: the line goes to the service's log (stdout).
    std::function<void(const std::string&)> log;
    /// When set, requests other than the API's (path "/leaderboard" or a `key` parameter)
    /// are answered with these files, so one port serves the web game and its board.
    std::shared_ptr<const StaticSite> site;
};

/// The HTTP side of the leaderboard: every GET, whatever its path, is a protocol request
/// answered by the service, and HEAD is answered as GET would be without doing anything;
/// other methods get 405 with Allow. Requests the HTTP layer refuses (a request line over
/// 8 KiB, a malformed request) still get an answer in the protocol's JSON shape. Logs one
/// line per request: peer, method, path, key, HTTP status, code and time, never the content.
class LeaderboardServer {
public:
    /// `service` must outlive the server.
    LeaderboardServer(const LeaderboardService& service, ServerOptions options);
    ~LeaderboardServer();
    LeaderboardServer(const LeaderboardServer&) = delete;
    LeaderboardServer& operator=(const LeaderboardServer&) = delete;

    /// Binds the address and returns the port. Throws `std::runtime_error` when it cannot.
    int Bind();
    /// Answers requests until `Stop`; call after `Bind`. Returns false on a listening error.
    bool Serve();
    /// `Bind`, then `Serve` on a thread of its own; returns the port.
    int Start();
    /// Stops serving (from any thread) and waits for the thread of `Start`.
    void Stop();
    int port() const { return m_port; }

private:
    HttpResponse Answer(const HttpRequest& request) const;

    const LeaderboardService& m_service;
    ServerOptions m_options;
    std::unique_ptr<HttpServer> m_http;
    std::thread m_thread;
    int m_port = 0;
};

}  // namespace Tobrivanto::Server
