#pragma once

#include <memory>
#include <string>

#include <httplib.h>

#include "server/LeaderboardServer.h"

namespace Tobrivanto::Server {
class LeaderboardService;
}

namespace ServerTests {

/// A GET of `target` (sent as given: its query is already encoded) on 127.0.0.1:`port`, with
/// 5 s time-outs.
httplib::Result Get(int port, const std::string& target, const httplib::Headers& headers = {});

/// The HTTP side of a service, serving on a free loopback port from construction until
/// destruction.
class RunningServer {
public:
    /// `options.port` is ignored (the system picks the port); an unset log is silenced.
    explicit RunningServer(const Tobrivanto::Server::LeaderboardService& service,
                           Tobrivanto::Server::ServerOptions options = {});
    ~RunningServer();
    RunningServer(const RunningServer&) = delete;
    RunningServer& operator=(const RunningServer&) = delete;

    int port() const { return m_port; }
    httplib::Result Get(const std::string& target, const httplib::Headers& headers = {}) const {
        return ServerTests::Get(m_port, target, headers);
    }

private:
    std::unique_ptr<Tobrivanto::Server::LeaderboardServer> m_server;
    int m_port = 0;
};

}  // namespace ServerTests
