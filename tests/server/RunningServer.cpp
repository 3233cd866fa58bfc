/*
 * Sends test requests to a loopback port and keeps a leaderboard server running there for as long
 * as its owner lives.
 */
#include "tests/server/RunningServer.h"

#include "server/LeaderboardService.h"

namespace ServerTests {

httplib::Result Get(int port, const std::string& target, const httplib::Headers& headers) {
    httplib::Client client("127.0.0.1", port);
    // Encoding again would turn a target's %7B into %257B.
    client.set_url_encode(false);
    client.set_connection_timeout(5);
    client.set_read_timeout(5);
    return client.Get(target, headers);
}

RunningServer::RunningServer(const Tobrivanto::Server::LeaderboardService& service,
                             Tobrivanto::Server::ServerOptions options) {
    // Port 0 lets the system choose, so the real port is known once Start returns it.
    options.port = 0;
    if (!options.log) {
        options.log = [](const std::string&) {};
    }
    m_server = std::make_unique<Tobrivanto::Server::LeaderboardServer>(service, std::move(options));
    m_port = m_server->Start();
}

RunningServer::~RunningServer() {
    m_server->Stop();
}

}  // namespace ServerTests
