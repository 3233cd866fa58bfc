#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Tobrivanto::Server {

/// One player's entry on a board.
struct ScoreEntry {
    std::string uni;    ///< the device identifier that owns the entry
    int64_t score = 0;  ///< the best distance submitted
    std::string name;
    std::string head;  ///< hero id as decimal text
    int64_t rank =
        0;  ///< 1-based position: higher score first, equal scores by who got there first

    friend bool operator==(const ScoreEntry&, const ScoreEntry&) = default;
};

/// What a fetch returns.
struct BoardPage {
    std::vector<ScoreEntry> top;       ///< the best entries, rank 1 first
    std::optional<ScoreEntry> player;  ///< the asking player's entry, wherever it ranks
    int64_t total = 0;                 ///< entries on the board
};

/// The storage failed (a broken database or connection); the request cannot be answered.
class StoreError : public std::runtime_error {
public:
    explicit StoreError(const std::string& message) : std::runtime_error(message) {}
};

/// A signed submission whose time is not after the device's last accepted one on the board:
/// a replay, or an older request overtaken by a newer one.
class StaleSubmission : public std::runtime_error {
public:
    StaleSubmission() : std::runtime_error("the submission is not newer than the last one") {}
};

/// Where the boards live. Implementations are safe to call from many threads at once.
class LeaderboardStore {
public:
    virtual ~LeaderboardStore() = default;
    /// A short description for the log ("sqlite leaderboard.db").
    virtual std::string Describe() const = 0;
    /// Records a submission on `board` for `uni`: the better of the stored and the new score
    /// is kept (an equal score keeps its earlier place), the name and head are always the new
    /// ones. Returns the board's size and the player's entry afterwards (no rows). A `stamp`
    /// above 0 (a signed request's time) must be greater than the last one accepted for the
    /// player on the board, or nothing changes and `StaleSubmission` is thrown; it is kept in
    /// the same transaction as the score. Throws `StoreError`.
    virtual BoardPage Submit(int64_t board, const std::string& uni, int64_t score,
                             const std::string& name, const std::string& head,
                             int64_t stamp = 0) = 0;
    /// The best `count` entries of `board` and the entry of `uni`, if it has one. Throws
    /// `StoreError`.
    virtual BoardPage Fetch(int64_t board, const std::string& uni, int count) = 0;
};

}  // namespace Tobrivanto::Server
