/*
 * Checks leaderboard stores against one shared contract, then checks what belongs to a single back
 * end. The StoreTest cases use the store interface alone and run once for each store kind, on a
 * new empty store made in SetUp. They submit scores and compare the page that comes back: the top
 * entries, the board's total and the requested player's own entry. The plain tests after them
 * cover reopening SQLite files, grouped commits, the score tree, a lost Redis server and host and
 * port parsing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>

#include <sqlite3.h>

#include "server/RedisLeaderboardStore.h"
#include "server/SqliteLeaderboardStore.h"
#include "tests/server/RedisProcess.h"
#include "tests/server/StoreFixture.h"

using namespace Tobrivanto::Server;
using namespace ServerTests;

namespace {

// Must differ from 102, which one test reads as a board without entries.
constexpr int64_t kBoard = 101;

// GoogleTest builds a new fixture object for each test, so no scores carry over from one case to
// the next.
class StoreTest : public testing::TestWithParam<StoreKind> {
protected:
    // A skip here also keeps the test body from running, so the bodies use `store` without a null
    // check.
    void SetUp() override {
        std::string why;
        store = MakeStore(GetParam(), why);
        if (!store) {
            GTEST_SKIP() << why;
        }
    }
    // Sends no stamp, so only tests that don't depend on stamps use it. The entry returned is the
    // player's standing afterwards, which may hold an older, better score than the one sent. If
    // the page has no player, the expectation fails and a blank entry lets the test carry on.
    ScoreEntry Submit(const std::string& uni, int64_t score, const std::string& name = "n",
                      const std::string& head = "1") {
        BoardPage page = store->Submit(kBoard, uni, score, name, head);
        EXPECT_TRUE(page.player.has_value());
        return page.player.value_or(ScoreEntry{});
    }
    // Gives the ids best first, at most `count` of them; a longer board would be cut off without
    // notice.
    std::vector<std::string> Order(int count = 100) {
        std::vector<std::string> unis;
        for (const ScoreEntry& e : store->Fetch(kBoard, "", count).top) {
            unis.push_back(e.uni);
        }
        return unis;
    }

    std::unique_ptr<LeaderboardStore> store;
};

TEST_P(StoreTest, RanksByScoreThenByWhoGotThereFirst) {
    Submit("a", 100);
    Submit("b", 300);
    Submit("c", 200);
    Submit("d", 300);
    Submit("e", 100);
    const BoardPage page = store->Fetch(kBoard, "c", 100);
    // Must be an ASSERT: the loop below indexes `page.top` up to 5 and would run past the end of a
    // shorter page.
    ASSERT_EQ(page.top.size(), 5u);
    // Two ties are in play: b reached 300 before d, and a reached 100 before e.
    const std::vector<std::pair<std::string, int64_t>> expected = {
        {"b", 300}, {"d", 300}, {"c", 200}, {"a", 100}, {"e", 100}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(page.top[i].uni, expected[i].first) << i;
        EXPECT_EQ(page.top[i].score, expected[i].second) << i;
        // Tied players don't share a rank: b is 1 and d is 2, though both have 300.
        EXPECT_EQ(page.top[i].rank, int64_t(i) + 1) << i;
    }
    EXPECT_EQ(page.total, 5);
    ASSERT_TRUE(page.player.has_value());
    EXPECT_EQ(page.player->rank, 3);
    // The count limits the top list, not the board: five players are stored and two come back.
    EXPECT_EQ(store->Fetch(kBoard, "d", 2).top.size(), 2u);
}

TEST_P(StoreTest, KeepsTheBestScoreAndItsPlaceButTakesTheNewNameAndHead) {
    Submit("a", 500, "Ann", "1");
    Submit("b", 500, "Bob", "2");
    // A lower score: the best stays, the name and head change.
    ScoreEntry a = Submit("a", 300, "Anna", "7");
    // The entry shows the stored best of 500, not the 300 just sent, beside the new name and head.
    EXPECT_EQ(a, (ScoreEntry{"a", 500, "Anna", "7", 1}));
    // Equalling one's best does not lose the earlier place to b.
    a = Submit("a", 500, "Anna", "7");
    EXPECT_EQ(a.rank, 1);
    EXPECT_EQ(Order(), (std::vector<std::string>{"a", "b"}));
    // Beating it moves up, and the new score ranks by its own arrival.
    EXPECT_EQ(Submit("b", 600, "Bob", "2").rank, 1);
    // c reaches 600 after b did, so it goes between b and a's 500.
    Submit("c", 600);
    EXPECT_EQ(Order(), (std::vector<std::string>{"b", "c", "a"}));
    const BoardPage page = store->Fetch(kBoard, "a", 100);
    ASSERT_TRUE(page.player.has_value());
    // a falls from rank 1 to 3 without sending anything, because b and c passed it.
    EXPECT_EQ(*page.player, (ScoreEntry{"a", 500, "Anna", "7", 3}));
}

TEST_P(StoreTest, FindsThePlayersOwnRankBelowTheTop) {
    // The scores are distinct and fall from 10000 to 9851, so player p(i) has rank i + 1: p99 is
    // 100th and p149 is 150th.
    for (int i = 0; i < 150; ++i) {
        Submit("p" + std::to_string(i), 10'000 - i);
    }
    // p149 lies outside the 100 entries returned, so its rank can't be read off the top list.
    BoardPage page = store->Fetch(kBoard, "p149", 100);
    ASSERT_EQ(page.top.size(), 100u);
    EXPECT_EQ(page.top.back().uni, "p99");
    EXPECT_EQ(page.top.back().rank, 100);
    EXPECT_EQ(page.total, 150);
    ASSERT_TRUE(page.player.has_value());
    EXPECT_EQ(page.player->rank, 150);
    EXPECT_EQ(page.player->score, 10'000 - 149);

    EXPECT_FALSE(store->Fetch(kBoard, "nobody", 100).player.has_value());
    // p1 has a score on kBoard only; a board nobody has submitted to reads as empty rather than as
    // an error.
    const BoardPage other = store->Fetch(102, "p1", 100);
    EXPECT_TRUE(other.top.empty());
    EXPECT_EQ(other.total, 0);
    EXPECT_FALSE(other.player.has_value());
}

TEST_P(StoreTest, TextsComeBackExactly) {
    // Covers markup, outer spaces, SQL, quotes and backslashes, non-ASCII bytes, text shaped like
    // a storage key, and URL escapes.
    const std::vector<std::string> texts = {"Tom & Jerry",
                                            "  spaced  ",
                                            "'; DROP TABLE scores; --",
                                            "\"quoted\" \\ back",
                                            "\xE5\x90\x8D\xE5\x89\x8D \xF0\x9F\x8F\x83",
                                            "{101}:player:x",
                                            "%20+%26",
                                            ""};
    for (size_t i = 0; i < texts.size(); ++i) {
        // The text goes into the id as well as the name and head, so it is tried both as a key and
        // as a value.
        const std::string uni = "id " + texts[i];
        store->Submit(kBoard, uni, int64_t(100 + i), texts[i], texts[i]);
    }
    const BoardPage page = store->Fetch(kBoard, "id " + texts[2], 100);
    ASSERT_EQ(page.top.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        // Scores rise with the index while the page runs from the highest down, so the order is
        // reversed: of 8 texts, texts[0] with score 100 is at index 7 and texts[7] with 107 is at
        // index 0.
        const ScoreEntry& e = page.top[texts.size() - 1 - i];
        EXPECT_EQ(e.uni, "id " + texts[i]);
        EXPECT_EQ(e.name, texts[i]);
        EXPECT_EQ(e.head, texts[i]);
    }
    ASSERT_TRUE(page.player.has_value());
    EXPECT_EQ(page.player->name, texts[2]);
}

TEST_P(StoreTest, SubmissionsFromManyThreadsAllCount) {
    constexpr int kThreads = 8;
    constexpr int kEach = 40;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // `t` is captured by value because the loop changes it while earlier threads are still
        // running.
        threads.emplace_back([this, t] {
            for (int i = 0; i < kEach; ++i) {
                const std::string uni = "t" + std::to_string(t) + "-" + std::to_string(i);
                // Ids are unique across threads, but each score from 0 to 39 is used by all 8
                // threads, so every score is an eight-way tie.
                store->Submit(kBoard, uni, i, uni, "1");
                store->Fetch(kBoard, uni, 10);
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    // Asks for 400 so that all 8 * 40 = 320 entries fit in the page.
    const BoardPage page = store->Fetch(kBoard, "t0-0", 400);
    EXPECT_EQ(page.total, kThreads * kEach);
    ASSERT_EQ(page.top.size(), size_t(kThreads * kEach));
    for (size_t i = 0; i < page.top.size(); ++i) {
        EXPECT_EQ(page.top[i].rank, int64_t(i) + 1);
        if (i > 0) {
            // Order within a tie depends on thread timing, so only a non-rising score can be
            // checked.
            EXPECT_GE(page.top[i - 1].score, page.top[i].score);
        }
    }
    ASSERT_TRUE(page.player.has_value());
    // t0-0 shares the lowest score, 0, with seven others, so its exact rank varies between runs.
    // Its own entry is therefore compared with its line in the top list.
    const auto own = std::find_if(page.top.begin(), page.top.end(),
                                  [](const ScoreEntry& e) { return e.uni == "t0-0"; });
    ASSERT_NE(own, page.top.end());
    EXPECT_EQ(*page.player, *own);
}

TEST_P(StoreTest, AStampNotAfterThePlayersLastChangesNothing) {
    store->Submit(kBoard, "a", 100, "A", "1", 10);
    // Both an equal stamp (10) and an older one (9) must be refused, even though the score is
    // higher.
    for (const int64_t stale : {int64_t(10), int64_t(9)}) {
        EXPECT_THROW(store->Submit(kBoard, "a", 500, "Cheat", "2", stale), StaleSubmission);
    }
    BoardPage page = store->Fetch(kBoard, "a", 10);
    ASSERT_TRUE(page.player.has_value());
    // Nothing from the refused calls was kept: not the score of 500, nor the name or head.
    EXPECT_EQ(*page.player, (ScoreEntry{"a", 100, "A", "1", 1}));
    EXPECT_EQ(store->Submit(kBoard, "a", 500, "A", "1", 11).player->score, 500);
    // Stamps are the player's own: another starts from nothing.
    EXPECT_EQ(store->Submit(kBoard, "b", 50, "B", "1", 5).player->rank, 2);
}

// A new store kind has to be listed here for the cases above to run on it.
INSTANTIATE_TEST_SUITE_P(Stores, StoreTest, testing::Values(StoreKind::Sqlite, StoreKind::Redis),
                         StoreName);

TEST(SqliteStoreTest, BoardsAndTheirOrderSurviveReopening) {
    // The process id keeps test processes running at the same time from sharing a file.
    const auto path = std::filesystem::temp_directory_path() /
                      ("tobrivanto-board-" + std::to_string(::getpid()) + ".db");
    std::filesystem::remove(path);
    {
        // The block closes this store before the next one opens the same file.
        SqliteLeaderboardStore store(path.string());
        store.Submit(kBoard, "early", 500, "E", "1");
    }
    {
        SqliteLeaderboardStore store(path.string());
        // A tie after reopening still ranks behind the score that arrived first.
        EXPECT_EQ(store.Submit(kBoard, "late", 500, "L", "2").player->rank, 2);
        const BoardPage page = store.Fetch(kBoard, "late", 100);
        ASSERT_EQ(page.top.size(), 2u);
        EXPECT_EQ(page.top[0].uni, "early");
        EXPECT_EQ(page.top[0].name, "E");
    }
    // SQLite's write-ahead log uses the -wal and -shm files beside the database. Removing one that
    // doesn't exist is not an error.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::filesystem::remove(path.string() + suffix);
    }
}

TEST(SqliteStoreTest, SubmissionsCommittedTogetherStayAndARefusedOneGoesAlone) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("tobrivanto-group-" + std::to_string(::getpid()) + ".db");
    std::filesystem::remove(path);
    constexpr int kThreads = 8;
    constexpr int kEach = 30;
    std::atomic<int> refused{0};
    {
        SqliteLeaderboardStore store(path.string());
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            // Each thread plays one player with stamps 1, 2, then 2 again with 100000 points, then
            // 4, 5, then 5 again, and so on. Ten of its 30 calls are refused, and the last one
            // accepted is i = 29.
            threads.emplace_back([&, t] {
                const std::string uni = "t" + std::to_string(t);
                for (int i = 1; i <= kEach; ++i) {
                    // Every third one replays the stamp before it, with a higher score.
                    const bool replay = i % 3 == 0;
                    try {
                        store.Submit(kBoard, uni, replay ? 100'000 : i, uni, "1",
                                     replay ? i - 1 : i);
                    } catch (const StaleSubmission&) {
                        ++refused;
                    }
                }
            });
        }
        // Joined inside the block, because the threads use `store` by reference and it is
        // destroyed at the block's end.
        for (std::thread& t : threads) {
            t.join();
        }
    }
    // Exact because kEach is a multiple of 3: 8 * 10 = 80 refusals.
    EXPECT_EQ(refused, kThreads * (kEach / 3));
    // What was answered is in the file.
    SqliteLeaderboardStore reopened(path.string());
    const BoardPage page = reopened.Fetch(kBoard, "t0", 100);
    EXPECT_EQ(page.total, kThreads);
    for (const ScoreEntry& e : page.top) {
        // 29 is the last accepted score; 100000 would mean that a replay got in.
        EXPECT_EQ(e.score, kEach - 1) << e.uni;
    }
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::filesystem::remove(path.string() + suffix);
    }
}

TEST(SqliteStoreTest, AFileFromBeforeTheScoreTreeGetsItAndRanksRight) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("tobrivanto-tree-" + std::to_string(::getpid()) + ".db");
    std::filesystem::remove(path);
    {
        SqliteLeaderboardStore store(path.string());
        // Gives each score from 0 to 19 to two or three players: p1 and p21 both get 17. Ranks
        // must therefore be right within ties too.
        for (int i = 0; i < 50; ++i) {
            store.Submit(kBoard, "p" + std::to_string(i), (i * 37) % 20, "n", "1");
        }
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // Emptying the table through a separate connection leaves scores without their tree rows, so
    // the next store to open the file has to rebuild them.
    ASSERT_EQ(sqlite3_exec(db, "DELETE FROM score_tree", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    SqliteLeaderboardStore store(path.string());
    const BoardPage all = store.Fetch(kBoard, "", 100);
    ASSERT_EQ(all.top.size(), 50u);
    for (const ScoreEntry& e : all.top) {
        // With a count of 0 no top list is asked for, so this compares the player's own rank with
        // the position found by listing the board.
        EXPECT_EQ(store.Fetch(kBoard, e.uni, 0).player->rank, e.rank) << e.uni;
    }
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::filesystem::remove(path.string() + suffix);
    }
}

TEST(SqliteStoreTest, AFileItCannotOpenIsAStoreError) {
    // The path is a directory, which SQLite can't open as a database.
    EXPECT_THROW(SqliteLeaderboardStore(std::filesystem::temp_directory_path().string()),
                 StoreError);
}

TEST(RedisStoreTest, AServerThatIsGoneIsAStoreError) {
    RedisProcess redis;
    if (!redis.available()) {
        GTEST_SKIP() << redis.why();
    }
    RedisLeaderboardStore::Options options;
    options.port = redis.port();
    RedisLeaderboardStore store(options);
    // Shows that the connection works first, so the errors below come from stopping the server.
    store.Submit(kBoard, "a", 1, "a", "1");
    redis.Stop();
    EXPECT_THROW(store.Submit(kBoard, "a", 2, "a", "1"), StoreError);
    EXPECT_THROW(store.Fetch(kBoard, "a", 100), StoreError);
    options.port = FreeLoopbackPort();
    // The constructor itself must fail when nothing answers on the port. The braces matter: with
    // parentheses the statement would declare a variable named `options` instead of building a
    // store from it.
    EXPECT_THROW(RedisLeaderboardStore{options}, StoreError);
}

TEST(RedisStoreTest, ParsesHostAndPort) {
    ASSERT_TRUE(ParseHostPort("127.0.0.1:6379").has_value());
    EXPECT_EQ(ParseHostPort("127.0.0.1:6379")->host, "127.0.0.1");
    EXPECT_EQ(ParseHostPort("localhost:1")->port, 1);
    // Ports 0 and 65536 lie just outside the valid range of 1 to 65535; the others lack a host, a
    // port or the colon, or have trailing text.
    for (const char* bad : {"", "6379", ":6379", "host:", "host:0", "host:65536", "host:12x"}) {
        EXPECT_FALSE(ParseHostPort(bad).has_value()) << bad;
    }
}

}  // namespace
