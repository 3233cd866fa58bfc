#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>

#include "server/LeaderboardStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Tobrivanto::Server {

/// Boards in one SQLite file: a table of (board, uni) rows with the score, the name, the
/// head and the order in which each best score arrived, indexed by (board, score, order),
/// the number of players of each board, and a Fenwick tree of the players by score, so that a
/// rank costs some 30 row reads whatever the board's size (plus the ties with the same score).
/// One connection serialised by a lock; every statement is prepared with bound parameters.
class SqliteLeaderboardStore final : public LeaderboardStore {
public:
    /// Opens (creating when needed) the database at `path`; ":memory:" keeps it in memory.
    /// Throws `StoreError`.
    explicit SqliteLeaderboardStore(std::string path);
    ~SqliteLeaderboardStore() override;
    SqliteLeaderboardStore(const SqliteLeaderboardStore&) = delete;
    SqliteLeaderboardStore& operator=(const SqliteLeaderboardStore&) = delete;

    std::string Describe() const override { return "sqlite " + m_path; }
    BoardPage Submit(int64_t board, const std::string& uni, int64_t score, const std::string& name,
                     const std::string& head, int64_t stamp = 0) override;
    BoardPage Fetch(int64_t board, const std::string& uni, int count) override;

private:
    struct Statement;
    void Close();
    void Exec(const char* sql);
    [[noreturn]] void Fail(const char* what) const;
    std::optional<ScoreEntry> FindLocked(int64_t board, const std::string& uni, int64_t* seq);
    int64_t RankLocked(int64_t board, int64_t score, int64_t seq);
    void BuildScoreTree();
    void TreeAddLocked(int64_t board, int64_t score, int64_t players);
    int64_t AtOrBelowLocked(int64_t board, int64_t score);
    int64_t CountLocked(int64_t board);

    BoardPage SubmitLocked(int64_t board, const std::string& uni, int64_t score,
                           const std::string& name, const std::string& head, int64_t stamp);

    std::string m_path;
    std::mutex m_mutex;
    // The batch of submissions in the open transaction (see Submit).
    std::atomic<int> m_entering{0};
    std::condition_variable m_committed;
    bool m_batchOpen = false;
    bool m_batchLed = false;
    uint64_t m_batch = 1;
    uint64_t m_lastCommitted = 0;
    uint64_t m_failedBatch = 0;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_find = nullptr;
    sqlite3_stmt* m_rank = nullptr;
    sqlite3_stmt* m_nextSeq = nullptr;
    sqlite3_stmt* m_insert = nullptr;
    sqlite3_stmt* m_rename = nullptr;
    sqlite3_stmt* m_top = nullptr;
    sqlite3_stmt* m_count = nullptr;
    sqlite3_stmt* m_addPlayer = nullptr;
    sqlite3_stmt* m_stamp = nullptr;
    sqlite3_stmt* m_treeSum = nullptr;
    sqlite3_stmt* m_treeAdd = nullptr;
    sqlite3_stmt* m_treeEmpty = nullptr;
};

}  // namespace Tobrivanto::Server
