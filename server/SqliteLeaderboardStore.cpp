/*
 * Keeps leaderboards in an SQLite file through one connection and a set of prepared statements
 * that the threads share. Once the store is built, m_mutex guards them, and methods whose names
 * end in Locked need the caller to hold it. Submit runs SubmitLocked in a savepoint, inside a
 * transaction that several threads may share; one of them commits for the batch while the others
 * wait for the outcome. Ranks rest on three things that must change together: the scores rows, the
 * player count of each board and the score tree.
 */
#include "server/SqliteLeaderboardStore.h"

#include <algorithm>
#include <thread>

#include <sqlite3.h>

namespace Tobrivanto::Server {

namespace {

// This runs on each open: IF NOT EXISTS and OR IGNORE leave existing tables, the sequence counter
// and the player counts as they are. A file that has scores but no boards rows gets its counts
// from the scores. The index has the order of the ranking, best score first and then lowest seq,
// so m_top can read it without sorting.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS scores(
    board INTEGER NOT NULL,
    uni TEXT NOT NULL,
    score INTEGER NOT NULL,
    name TEXT NOT NULL,
    head TEXT NOT NULL,
    seq INTEGER NOT NULL,
    PRIMARY KEY (board, uni)
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS scores_by_rank ON scores(board, score DESC, seq);
CREATE TABLE IF NOT EXISTS counters(name TEXT PRIMARY KEY, value INTEGER NOT NULL);
INSERT OR IGNORE INTO counters(name, value) VALUES ('seq', 0);
CREATE TABLE IF NOT EXISTS boards(board INTEGER PRIMARY KEY, players INTEGER NOT NULL);
INSERT OR IGNORE INTO boards(board, players) SELECT board, COUNT(*) FROM scores GROUP BY board;
CREATE TABLE IF NOT EXISTS score_tree(
    board INTEGER NOT NULL,
    node INTEGER NOT NULL,
    players INTEGER NOT NULL,
    PRIMARY KEY (board, node)
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS stamps(
    board INTEGER NOT NULL,
    uni TEXT NOT NULL,
    stamp INTEGER NOT NULL,
    PRIMARY KEY (board, uni)
) WITHOUT ROWID;
)sql";

// The score tree is a Fenwick tree over score + 1 (scores 0 .. 2^30 - 2), kept sparse: node i
// holds the players whose score + 1 lies in (i - lowbit(i), i]. Counting the players at or
// below a score reads at most 30 nodes and moving a player writes at most 30, however big
// the board.
constexpr int kTreeBits = 30;
// Nodes run from 1 to 2^30 - 1 and so have at most 30 set bits. m_treeSum has 30 places for them,
// ?2 to ?31, so a change of kTreeBits must reach that statement and its fill loop too.
constexpr int64_t kTreeSize = int64_t(1) << kTreeBits;

std::string ColumnText(sqlite3_stmt* s, int column) {
    // SQLite owns this text and may drop it at the next step or reset, so it is copied at once.
    // The length is asked for after the text, when it is the length of the UTF-8 form. NULL gives
    // an empty string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    return text ? std::string(text, size_t(sqlite3_column_bytes(s, column))) : std::string();
}

}  // namespace

// Resets a prepared statement and its bindings when the scope ends, whatever happens.
struct SqliteLeaderboardStore::Statement {
    sqlite3_stmt* stmt;
    explicit Statement(sqlite3_stmt* s) : stmt(s) {}
    // A statement left on a row would keep its read open, and old bindings would carry over into
    // the next use. Column values must be copied out before this runs.
    ~Statement() {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
    Statement& Bind(int index, int64_t value) {
        sqlite3_bind_int64(stmt, index, value);
        return *this;
    }
    Statement& Bind(int index, const std::string& value) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so the string need not outlive this call.
        sqlite3_bind_text(stmt, index, value.data(), int(value.size()), SQLITE_TRANSIENT);
        return *this;
    }
};

SqliteLeaderboardStore::SqliteLeaderboardStore(std::string path) : m_path(std::move(path)) {
    // NOMUTEX turns off SQLite's own locking of the connection, which leaves m_mutex to keep
    // threads apart.
    if (sqlite3_open_v2(m_path.c_str(), &m_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        m_db = nullptr;
        throw StoreError("cannot open " + m_path + ": " + message);
    }
    try {
        // Waits up to 5 seconds for another connection's lock instead of failing at once. It comes
        // first so that the statements below have it too.
        sqlite3_busy_timeout(m_db, 5000);
        Exec("PRAGMA journal_mode=WAL");
        // An answered submission is on disk: each commit waits for the log's sync, so a power
        // cut loses nothing that was acknowledged.
        Exec("PRAGMA synchronous=FULL");
        Exec(kSchema);
        const std::pair<sqlite3_stmt**, const char*> statements[] = {
            {&m_find, "SELECT score, name, head, seq FROM scores WHERE board = ?1 AND uni = ?2"},
            // Only the ties are counted over the index: they are few but for the lowest scores.
            {&m_rank, "SELECT COUNT(*) FROM scores WHERE board = ?1 AND score = ?2 AND seq < ?3"},
            {&m_treeSum,
             "SELECT COALESCE(SUM(players), 0) FROM score_tree WHERE board = ?1 AND node IN "
             "(?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, "
             "?20, ?21, ?22, ?23, ?24, ?25, ?26, ?27, ?28, ?29, ?30, ?31)"},
            {&m_treeAdd,
             "INSERT INTO score_tree(board, node, players) VALUES (?1, ?2, ?3) "
             "ON CONFLICT(board, node) DO UPDATE SET players = players + excluded.players"},
            {&m_treeEmpty, "SELECT NOT EXISTS (SELECT 1 FROM score_tree)"},
            {&m_nextSeq,
             "UPDATE counters SET value = value + 1 WHERE name = 'seq' RETURNING value"},
            {&m_insert,
             "INSERT INTO scores(board, uni, score, name, head, seq) VALUES (?1, ?2, ?3, ?4, ?5, "
             "?6) ON CONFLICT(board, uni) DO UPDATE SET score = excluded.score, name = "
             "excluded.name, head = excluded.head, seq = excluded.seq"},
            {&m_rename, "UPDATE scores SET name = ?3, head = ?4 WHERE board = ?1 AND uni = ?2"},
            {&m_top,
             "SELECT uni, score, name, head FROM scores WHERE board = ?1 "
             "ORDER BY score DESC, seq ASC LIMIT ?2"},
            // Counting the rows would walk the whole board on every request.
            {&m_count, "SELECT COALESCE((SELECT players FROM boards WHERE board = ?1), 0)"},
            {&m_addPlayer,
             "INSERT INTO boards(board, players) VALUES (?1, 1) "
             "ON CONFLICT(board) DO UPDATE SET players = players + 1"},
            {&m_stamp,
             "INSERT INTO stamps(board, uni, stamp) VALUES (?1, ?2, ?3) "
             "ON CONFLICT(board, uni) DO UPDATE SET stamp = excluded.stamp "
             "WHERE excluded.stamp > stamps.stamp"},
        };
        for (const auto& [stmt, sql] : statements) {
            if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) !=
                SQLITE_OK) {
                Fail("prepare");
            }
        }
        // Needs m_treeEmpty and m_treeAdd, so it runs after the statements are prepared.
        BuildScoreTree();
    } catch (...) {
        // The destructor does not run when a constructor throws, so the handles are released here.
        Close();
        throw;
    }
}

SqliteLeaderboardStore::~SqliteLeaderboardStore() {
    Close();
}

void SqliteLeaderboardStore::Close() {
    // Statements go first, because sqlite3_close refuses a connection that still has some. A new
    // prepared statement must be added to this list.
    for (sqlite3_stmt** s : {&m_find, &m_rank, &m_nextSeq, &m_insert, &m_rename, &m_top, &m_count,
                             &m_addPlayer, &m_stamp, &m_treeSum, &m_treeAdd, &m_treeEmpty}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    sqlite3_close(m_db);
    m_db = nullptr;
}

void SqliteLeaderboardStore::Exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : sqlite3_errmsg(m_db);
        sqlite3_free(error);
        throw StoreError("sqlite " + m_path + ": " + message);
    }
}

void SqliteLeaderboardStore::Fail(const char* what) const {
    throw StoreError("sqlite " + m_path + ": " + what + ": " + sqlite3_errmsg(m_db));
}

// The rank in the result is left at 0 for the caller to fill, and *seq is written only when the
// player is found.
std::optional<ScoreEntry> SqliteLeaderboardStore::FindLocked(int64_t board, const std::string& uni,
                                                             int64_t* seq) {
    Statement s(m_find);
    s.Bind(1, board).Bind(2, uni);
    const int rc = sqlite3_step(m_find);
    if (rc == SQLITE_DONE) {
        return std::nullopt;
    }
    if (rc != SQLITE_ROW) {
        Fail("find");
    }
    ScoreEntry e{uni, sqlite3_column_int64(m_find, 0), ColumnText(m_find, 1), ColumnText(m_find, 2),
                 0};
    *seq = sqlite3_column_int64(m_find, 3);
    return e;
}

// One row in score_tree is enough for the tree to count as built, since the fill is a single
// transaction and SubmitLocked keeps it current afterwards. The fill adds each group of equal
// scores with one call, so 500 players at the same score cost the writes of one.
void SqliteLeaderboardStore::BuildScoreTree() {
    {
        Statement empty(m_treeEmpty);
        if (sqlite3_step(m_treeEmpty) != SQLITE_ROW) {
            Fail("score tree");
        }
        if (sqlite3_column_int64(m_treeEmpty, 0) == 0) {
            return;
        }
    }
    // A file from before the tree: fill it once from the scores.
    sqlite3_stmt* scores = nullptr;
    if (sqlite3_prepare_v2(m_db, "SELECT board, score, COUNT(*) FROM scores GROUP BY board, score",
                           -1, &scores, nullptr) != SQLITE_OK) {
        Fail("score tree");
    }
    Exec("BEGIN IMMEDIATE");
    try {
        int rc = 0;
        while ((rc = sqlite3_step(scores)) == SQLITE_ROW) {
            TreeAddLocked(sqlite3_column_int64(scores, 0), sqlite3_column_int64(scores, 1),
                          sqlite3_column_int64(scores, 2));
        }
        if (rc != SQLITE_DONE) {
            Fail("score tree");
        }
        sqlite3_finalize(scores);
        Exec("COMMIT");
    } catch (...) {
        sqlite3_finalize(scores);
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

// Adds players, which may be negative, to each node whose range covers the score. node & -node is
// the lowest set bit: score 4 starts at node 5 and goes on to 6, 8, 16 and so on up to 2^29. The
// caller needs an open transaction, or a failure halfway would leave only some nodes changed.
void SqliteLeaderboardStore::TreeAddLocked(int64_t board, int64_t score, int64_t players) {
    for (int64_t node = score + 1; node > 0 && node < kTreeSize; node += node & -node) {
        Statement s(m_treeAdd);
        s.Bind(1, board).Bind(2, node).Bind(3, players);
        if (sqlite3_step(m_treeAdd) != SQLITE_DONE) {
            Fail("score tree");
        }
    }
}

int64_t SqliteLeaderboardStore::AtOrBelowLocked(int64_t board, int64_t score) {
    Statement s(m_treeSum);
    s.Bind(1, board);
    int parameter = 2;
    // Taking off the lowest set bit walks down through ranges that do not overlap: score 4 starts
    // at node 5, which covers 5 alone, then takes node 4, which covers 1 to 4, and stops at 0.
    // Nodes without a row add nothing to the sum.
    for (int64_t node = std::min(score + 1, kTreeSize - 1); node > 0; node -= node & -node) {
        s.Bind(parameter++, node);
    }
    // Unused places name node 0, which never exists.
    while (parameter <= 31) {
        s.Bind(parameter++, int64_t(0));
    }
    if (sqlite3_step(m_treeSum) != SQLITE_ROW) {
        Fail("rank");
    }
    return sqlite3_column_int64(m_treeSum, 0);
}

int64_t SqliteLeaderboardStore::RankLocked(int64_t board, int64_t score, int64_t seq) {
    // Higher scores (all players less those at or below), then earlier equal ones.
    const int64_t higher = CountLocked(board) - AtOrBelowLocked(board, score);
    Statement s(m_rank);
    s.Bind(1, board).Bind(2, score).Bind(3, seq);
    if (sqlite3_step(m_rank) != SQLITE_ROW) {
        Fail("rank");
    }
    return higher + sqlite3_column_int64(m_rank, 0) + 1;
}

int64_t SqliteLeaderboardStore::CountLocked(int64_t board) {
    Statement s(m_count);
    s.Bind(1, board);
    if (sqlite3_step(m_count) != SQLITE_ROW) {
        Fail("count");
    }
    return sqlite3_column_int64(m_count, 0);
}

BoardPage SqliteLeaderboardStore::Submit(int64_t board, const std::string& uni, int64_t score,
                                         const std::string& name, const std::string& head,
                                         int64_t stamp) {
    // Group commit: submissions that arrive while one is being written join one transaction
    // and share its sync, so durability costs one sync per batch instead of one each. Each
    // answer waits for its batch's commit.
    m_entering.fetch_add(1);
    std::unique_lock lock(m_mutex);
    m_entering.fetch_sub(1);
    if (!m_batchOpen) {
        Exec("BEGIN IMMEDIATE");
        m_batchOpen = true;
    }
    const uint64_t batch = m_batch;
    // A failure rolls back to here, which undoes this submission's writes and leaves those of the
    // others in the batch.
    Exec("SAVEPOINT submission");
    BoardPage page;
    try {
        page = SubmitLocked(board, uni, score, name, head, stamp);
        Exec("RELEASE submission");
    } catch (...) {
        sqlite3_exec(m_db, "ROLLBACK TO submission", nullptr, nullptr, nullptr);
        sqlite3_exec(m_db, "RELEASE submission", nullptr, nullptr, nullptr);
        if (!m_batchLed) {
            // Nobody else is in the batch to commit it.
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            m_batchOpen = false;
        }
        throw;
    }
    if (m_batchLed) {
        // Waiting lets go of the mutex. The test is >= because a later batch may already be done
        // when this thread wakes.
        m_committed.wait(lock, [&] { return m_lastCommitted >= batch; });
        if (m_failedBatch == batch) {
            throw StoreError("sqlite " + m_path + ": commit failed");
        }
        return page;
    }
    // The first of the batch commits it, once those waiting for the lock are in (a few rounds
    // at most, so a steady stream cannot hold the batch open).
    m_batchLed = true;
    // A queued thread gets in only while the mutex is free, so each round lets go of it and
    // yields. m_batchLed is already set, so those who join wait for this commit instead of
    // starting their own.
    for (int round = 0; round < 64 && m_entering.load() > 0; ++round) {
        lock.unlock();
        std::this_thread::yield();
        lock.lock();
    }
    const bool committed = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!committed) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        m_failedBatch = batch;
    }
    m_batchOpen = false;
    m_batchLed = false;
    // This moves on after a failed commit too, or the followers would sleep on. The flags and
    // numbers change before the mutex is let go, so the next submission opens a new batch.
    m_lastCommitted = batch;
    ++m_batch;
    m_committed.notify_all();
    if (!committed) {
        throw StoreError("sqlite " + m_path + ": commit failed");
    }
    return page;
}

BoardPage SqliteLeaderboardStore::SubmitLocked(int64_t board, const std::string& uni, int64_t score,
                                               const std::string& name, const std::string& head,
                                               int64_t stamp) {
    {
        if (stamp > 0) {
            Statement s(m_stamp);
            s.Bind(1, board).Bind(2, uni).Bind(3, stamp);
            if (sqlite3_step(m_stamp) != SQLITE_DONE) {
                Fail("stamp");
            }
            // The upsert changes a row only for a newer stamp: with 50 stored, 51 changes one row,
            // 50 or 40 none. The count must be read before another write replaces it. The throw
            // makes Submit roll back to its savepoint.
            if (sqlite3_changes(m_db) == 0) {
                throw StaleSubmission();
            }
        }
        int64_t seq = 0;
        const std::optional<ScoreEntry> old = FindLocked(board, uni, &seq);
        // An equal score is not better: the player keeps the old sequence number and with it the
        // place among ties. A better score takes a new number and so ranks behind those who
        // already had that score.
        if (!old || score > old->score) {
            {
                Statement next(m_nextSeq);
                if (sqlite3_step(m_nextSeq) != SQLITE_ROW) {
                    Fail("sequence");
                }
                seq = sqlite3_column_int64(m_nextSeq, 0);
                // RETURNING completes the update only when stepped to the end.
                if (sqlite3_step(m_nextSeq) != SQLITE_DONE) {
                    Fail("sequence");
                }
            }
            Statement insert(m_insert);
            insert.Bind(1, board).Bind(2, uni).Bind(3, score).Bind(4, name).Bind(5, head).Bind(6,
                                                                                               seq);
            if (sqlite3_step(m_insert) != SQLITE_DONE) {
                Fail("insert");
            }
            if (!old) {
                Statement add(m_addPlayer);
                add.Bind(1, board);
                if (sqlite3_step(m_addPlayer) != SQLITE_DONE) {
                    Fail("count");
                }
            } else {
                // An improvement moves the player within the tree and leaves the board's count
                // alone: going from 40 to 60 takes one off at 40 and adds one at 60.
                TreeAddLocked(board, old->score, -1);
            }
            TreeAddLocked(board, score, 1);
        } else {
            // The answer shows the best score and its rank, not the score just sent; name and head
            // are still updated.
            score = old->score;
            Statement rename(m_rename);
            rename.Bind(1, board).Bind(2, uni).Bind(3, name).Bind(4, head);
            if (sqlite3_step(m_rename) != SQLITE_DONE) {
                Fail("update");
            }
        }
        BoardPage page;
        page.player = ScoreEntry{uni, score, name, head, RankLocked(board, score, seq)};
        page.total = CountLocked(board);
        return page;
    }
}

BoardPage SqliteLeaderboardStore::Fetch(int64_t board, const std::string& uni, int count) {
    std::lock_guard lock(m_mutex);
    BoardPage page;
    {
        Statement s(m_top);
        s.Bind(1, board).Bind(2, int64_t(count));
        int rc = 0;
        while ((rc = sqlite3_step(m_top)) == SQLITE_ROW) {
            // The query sorts in the order that RankLocked counts in, so a row's position is its
            // rank, starting at 1.
            page.top.push_back({ColumnText(m_top, 0), sqlite3_column_int64(m_top, 1),
                                ColumnText(m_top, 2), ColumnText(m_top, 3),
                                int64_t(page.top.size()) + 1});
        }
        if (rc != SQLITE_DONE) {
            Fail("top");
        }
    }
    page.total = CountLocked(board);
    int64_t seq = 0;
    if (std::optional<ScoreEntry> player = FindLocked(board, uni, &seq)) {
        player->rank = RankLocked(board, player->score, seq);
        page.player = std::move(player);
    }
    return page;
}

}  // namespace Tobrivanto::Server
