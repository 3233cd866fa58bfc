#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/LeaderboardStore.h"

namespace Tobrivanto::Server {

/// "host:port" split; nothing when the text is not of that form or the port is not 1..65535.
struct HostPort {
    std::string host;
    int port = 0;
};
std::optional<HostPort> ParseHostPort(std::string_view text);

/// Boards in Redis: per board a sorted set ranks the players and a hash per player keeps the
/// best score, the name and the head. The set's score is the negated best score and its member
/// the arrival order (20 digits) followed by the player id, so equal scores rank by arrival.
/// A board's keys share one hash tag ("{101}") so a cluster keeps them on one node, and a
/// submission runs as one script, atomically. Arguments are always sent as separate binary-safe
/// strings, never spliced into a command line.
class RedisLeaderboardStore final : public LeaderboardStore {
public:
    struct Options {
        std::string host = "127.0.0.1";
        int port = 6379;
        std::string keyPrefix = "tobrivanto";  ///< first part of every key
        int connections = 8;                   ///< the most commands in flight at once
        double timeoutSeconds = 2.0;           ///< connect and command time-out
    };

    /// Connects once to check the server and loads the submission script. Throws `StoreError`.
    explicit RedisLeaderboardStore(Options options);
    ~RedisLeaderboardStore() override;

    std::string Describe() const override;
    BoardPage Submit(int64_t board, const std::string& uni, int64_t score, const std::string& name,
                     const std::string& head, int64_t stamp = 0) override;
    BoardPage Fetch(int64_t board, const std::string& uni, int count) override;

private:
    class Connection;
    class Lease;

    std::unique_ptr<Connection> Acquire();
    void Release(std::unique_ptr<Connection> connection, bool healthy);
    std::string Key(int64_t board, std::string_view suffix) const;

    Options m_options;
    std::string m_submitSha;
    std::mutex m_mutex;
    std::condition_variable m_available;
    std::vector<std::unique_ptr<Connection>> m_idle;
    int m_open = 0;
};

}  // namespace Tobrivanto::Server
