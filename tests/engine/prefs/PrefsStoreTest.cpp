/*
 * Checks that the preferences store keeps typed values across a reopen and leaves a file it cannot
 * use unchanged. Most tests write through one store, let its scope end, then open a second store
 * on the same path, so the later reads come from disk and not from memory. A second SQLite
 * connection or the sqlite3 shell plays the other program that edits, locks or prints the file.
 * Captured log messages are part of what is checked, so the log has to be emptied before a step
 * whose message matters.
 */
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "tests/support/TempAssets.h"

using namespace Engine;

namespace {

// Binary mode keeps the bytes exact, so two reads can be compared. A file that cannot be opened
// gives an empty string.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Collects standard output only. A command that cannot be started gives an empty string, and the
// exit status is dropped, so callers judge the run by its text.
std::string RunShell(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) {
            // The last chunk is usually shorter than the buffer, so exactly n bytes are taken and
            // no stale ones follow.
            out.append(buf, n);
        }
        pclose(p);
    }
    return out;
}

// Runs SQL on the file through a second connection, as another program would.
void RawExec(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    // ASSERT_EQ needs a function returning void, and on failure it leaves this helper only, not
    // the test that called it.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    // SQLite allocates the message, so it goes back through sqlite3_free, which does nothing for
    // the null left by a successful run.
    sqlite3_free(error);
    sqlite3_close(db);
}

class PrefsStoreTest : public ::testing::Test {
protected:
    // The captured log is shared by the whole process, so a message from an earlier test could
    // otherwise satisfy a later check.
    void SetUp() override { Log::ClearCaptured(); }
    std::string DbPath() const { return data.dir() + "/" + PrefsStore::kFileName; }

    // Belongs to the fixture, so it outlives the stores that are local to a test body.
    TestSupport::TempDataDir data;
};

TEST_F(PrefsStoreTest, ValuesOfEveryKindSurviveSaveAndReopen) {
    // 3 << 20 is 3,145,728 bytes, far more than the largest SQLite page, so the value has to span
    // many pages.
    const std::string big(3 << 20, 'x');
    // The explicit length keeps the zero byte; built from the pointer alone, the string would end
    // after "a".
    const std::string withNul("a\0b", 3);
    {
        auto store = PrefsStore::Open(DbPath());
        ASSERT_TRUE(store->persistent());
        store->SetInt("int.min", std::numeric_limits<int>::min());
        store->SetInt("int.max", std::numeric_limits<int>::max());
        store->SetFloat("float.small", 1.17549435e-38f);
        store->SetFloat("float.inf", -std::numeric_limits<float>::infinity());
        store->SetFloat("float.third", 1.f / 3.f);
        store->SetString("empty", "");
        store->SetString("utf8", "Jöhn 名前 🙂");
        store->SetString("nul", withNul);
        store->SetString("looks.numeric", "42");
        store->SetString("big", big);
        // The same key is written with two kinds. The later write replaces the earlier one, kind
        // included, instead of adding a second entry.
        store->SetInt("kind.changes", 7);
        store->SetString("kind.changes", "now text");
        EXPECT_TRUE(store->Save());
        EXPECT_EQ(store->pendingCount(), 0u);
    }
    auto store = PrefsStore::Open(DbPath());
    ASSERT_TRUE(store->persistent());
    // Two ints, three floats, five strings and the one key that changed kind make 11.
    EXPECT_EQ(store->size(), 11u);
    EXPECT_EQ(store->GetInt("int.min"), std::numeric_limits<int>::min());
    EXPECT_EQ(store->GetInt("int.max"), std::numeric_limits<int>::max());
    EXPECT_EQ(store->GetFloat("float.small"), 1.17549435e-38f);
    EXPECT_EQ(store->GetFloat("float.inf"), -std::numeric_limits<float>::infinity());
    // Exact comparison works because a float widened to a double and narrowed again gives the same
    // float.
    EXPECT_EQ(store->GetFloat("float.third"), 1.f / 3.f);
    EXPECT_EQ(store->GetString("empty", "default"), "");
    EXPECT_EQ(store->GetString("utf8"), "Jöhn 名前 🙂");
    EXPECT_EQ(store->GetString("nul"), withNul);
    EXPECT_EQ(store->GetString("looks.numeric"), "42");
    // The text "42" keeps its string kind through the file, so an int read answers the default
    // instead of converting it.
    EXPECT_EQ(store->GetInt("looks.numeric", -1), -1);
    EXPECT_EQ(store->GetString("big"), big);
    EXPECT_EQ(store->KindOf("kind.changes"), PrefKind::String);
    EXPECT_EQ(store->GetString("kind.changes"), "now text");
}

TEST_F(PrefsStoreTest, ReadsSeePendingWritesAndOnlySavedWritesPersist) {
    {
        auto store = PrefsStore::Open(DbPath());
        store->SetInt("saved", 1);
        ASSERT_TRUE(store->Save());
        // This write and the next are made after the save, so they are dropped when the scope
        // ends.
        store->SetInt("saved", 2);
        store->SetString("unsaved", "lost");
        EXPECT_EQ(store->GetInt("saved"), 2);
        EXPECT_TRUE(store->HasKey("unsaved"));
        // Overwriting the saved key counts as one pending write and the new key as another.
        EXPECT_EQ(store->pendingCount(), 2u);
    }
    auto store = PrefsStore::Open(DbPath());
    EXPECT_EQ(store->GetInt("saved"), 1);
    EXPECT_FALSE(store->HasKey("unsaved"));
}

TEST_F(PrefsStoreTest, WrongKindOrAbsentKeyAnswersTheDefault) {
    auto store = PrefsStore::Open(DbPath());
    store->SetInt("i", 5);
    store->SetFloat("f", 2.5f);
    store->SetString("s", "text");
    // An int is not widened to a float: the kind must match exactly, or the caller's default comes
    // back.
    EXPECT_EQ(store->GetFloat("i", -1.f), -1.f);
    EXPECT_EQ(store->GetString("i", "d"), "d");
    EXPECT_EQ(store->GetInt("f", -1), -1);
    EXPECT_EQ(store->GetString("f", "d"), "d");
    EXPECT_EQ(store->GetInt("s", -1), -1);
    EXPECT_EQ(store->GetFloat("s", -1.f), -1.f);
    EXPECT_EQ(store->GetInt("absent", -1), -1);
    // FindString takes no default, so a key of another kind gives null, which differs from a
    // stored empty string.
    EXPECT_EQ(store->FindString("i"), nullptr);
    EXPECT_FALSE(store->HasKey("absent"));
}

TEST_F(PrefsStoreTest, NaNIsRefusedSoThatLaterSavesStillWork) {
    auto store = PrefsStore::Open(DbPath());
    store->SetFloat("volume", 0.5f);
    // SQLite turns a bound NaN into NULL, which holds no float to read back. The refused write
    // leaves the earlier 0.5 in place.
    store->SetFloat("volume", std::nanf(""));
    EXPECT_EQ(store->GetFloat("volume"), 0.5f);
    EXPECT_TRUE(Log::CapturedContains("Refused to store NaN under the preferences key 'volume'",
                                      LogLevel::Error));
    EXPECT_TRUE(store->Save());
}

TEST_F(PrefsStoreTest, AFailedSaveCommitsNothingAndKeepsTheWritesPending) {
    auto store = PrefsStore::Open(DbPath());
    store->SetInt("a", 1);
    ASSERT_TRUE(store->Save());

    // Another program holds the write lock past the store's patience.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(DbPath().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once without changing a row, so the store's Save
    // cannot get it.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store->SetInt("a", 2);
    store->SetInt("b", 3);
    EXPECT_FALSE(store->Save());
    // Both writes are still queued, which is what lets the second Save below succeed without
    // setting them again.
    EXPECT_EQ(store->pendingCount(), 2u);
    EXPECT_TRUE(Log::CapturedContains(DbPath(), LogLevel::Error));
    // The lock must go before the retry, or the next Save would fail in the same way.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // A fresh store reads the file, so 1 shows that the failed save left no partial change there.
    EXPECT_EQ(PrefsStore::Open(DbPath())->GetInt("a"), 1);
    EXPECT_TRUE(store->Save());
    auto reopened = PrefsStore::Open(DbPath());
    EXPECT_EQ(reopened->GetInt("a"), 2);
    EXPECT_EQ(reopened->GetInt("b"), 3);
}

TEST_F(PrefsStoreTest, KeysAndValuesReadAsTextInTheSqliteShell) {
    {
        auto store = PrefsStore::Open(DbPath());
        store->SetInt("current_gate", 3);
        store->SetFloat("Setting_MusicVolume", 0.25f);
        store->SetString("name", "Player");
        ASSERT_TRUE(store->Save());
    }
    // The shell joins columns with a bar. Capital S sorts before small c in SQLite's default byte
    // order, and 0.25 is exact in binary, so it prints without extra digits.
    EXPECT_EQ(
        RunShell("sqlite3 '" + DbPath() + "' \"SELECT key, kind, value FROM prefs ORDER BY key\""),
        "Setting_MusicVolume|float|0.25\ncurrent_gate|int|3\nname|string|Player\n");
}

TEST_F(PrefsStoreTest, UnreadableRowsReadAsAbsentAndTheRestLoads) {
    {
        auto store = PrefsStore::Open(DbPath());
        store->SetInt("good", 1);
        store->SetInt("edited", 2);
        store->SetInt("huge", 3);
        ASSERT_TRUE(store->Save());
    }
    // One row gets text under an int kind, the other a number above the int limit of
    // 2,147,483,647. The first store is already closed, so the edit meets no open connection of
    // its own.
    RawExec(DbPath(),
            "UPDATE prefs SET value = 'oops' WHERE key = 'edited';"
            "UPDATE prefs SET value = 9999999999 WHERE key = 'huge';");
    auto store = PrefsStore::Open(DbPath());
    ASSERT_TRUE(store->persistent());
    EXPECT_EQ(store->GetInt("good"), 1);
    EXPECT_FALSE(store->HasKey("edited"));
    EXPECT_FALSE(store->HasKey("huge"));
    EXPECT_TRUE(Log::CapturedContains("key 'edited'", LogLevel::Warning));
}

// A file that cannot be used as the database: the error names it, the store runs in memory,
// and the file's bytes never change.
void ExpectInMemoryAndUntouched(const std::string& path, const std::string& reason) {
    // Taken before the store opens, so a change made by opening alone would show up too.
    const std::string before = ReadBytes(path);
    auto store = PrefsStore::Open(path);
    EXPECT_FALSE(store->persistent()) << reason;
    EXPECT_TRUE(Log::CapturedContains("'" + path + "'", LogLevel::Error)) << reason;
    EXPECT_TRUE(Log::CapturedContains("kept in memory only", LogLevel::Error)) << reason;
    // The memory-only store still has to serve reads and writes; only Save reports that nothing
    // reached the disk.
    store->SetString("name", "written");
    EXPECT_EQ(store->GetString("name"), "written");
    EXPECT_FALSE(store->Save());
    // Destroying the store before the comparison brings anything written while closing into the
    // check.
    store.reset();
    EXPECT_EQ(ReadBytes(path), before) << reason;
}

TEST_F(PrefsStoreTest, AFileThatIsNotADatabaseIsNeverOverwritten) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The last case starts with the genuine 16-byte SQLite signature, its zero byte included,
    // followed by 4080 bytes of 0xff. A check of the signature alone would accept it.
    const Case cases[] = {
        {"text", "this is my diary, not a database\n"},
        {"binary", std::string(8192, '\x7f')},
        {"damaged header", std::string("SQLite format 3\0", 16) + std::string(4080, '\xff')},
    };
    for (const Case& c : cases) {
        // Without this, the error logged for the first case would satisfy the checks of the later
        // ones.
        Log::ClearCaptured();
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // the store opens the file.
        std::ofstream(DbPath(), std::ios::binary | std::ios::trunc) << c.bytes;
        ExpectInMemoryAndUntouched(DbPath(), c.name);
    }
}

TEST_F(PrefsStoreTest, AFolderThatCannotHoldTheFileRunsInMemory) {
    // A plain file stands where a folder is needed, so no path below it can be created, not even
    // by root.
    const std::string notAFolder = data.dir() + "/plain-file";
    std::ofstream(notAFolder) << "x";
    auto store = PrefsStore::Open(notAFolder + "/" + PrefsStore::kFileName);
    EXPECT_FALSE(store->persistent());
    EXPECT_TRUE(Log::CapturedContains(notAFolder, LogLevel::Error));
}

TEST_F(PrefsStoreTest, AFileWithoutPermissionIsNeverOverwritten) {
    {
        auto store = PrefsStore::Open(DbPath());
        store->SetString("name", "mine");
        ASSERT_TRUE(store->Save());
    }
    ASSERT_EQ(chmod(DbPath().c_str(), 0), 0);
    if (geteuid() != 0) {
        ExpectInMemoryAndUntouched(DbPath(), "no permission");
        return;
    }
    // Permissions do not stop root: check as an unprivileged user in a child process.
    const std::string path = DbPath();
    // The child gives up its group before its user, because without root it could no longer change
    // the group. Exit code 2 means the switch failed, 1 that the store misbehaved and 0 success.
    // _Exit skips destructors, so the child does not run the fixture's cleanup on the parent's
    // data.
    EXPECT_EXIT(
        {
            if (setgid(65534) != 0 || setuid(65534) != 0) {
                std::_Exit(2);
            }
            Log::ClearCaptured();
            auto store = PrefsStore::Open(path);
            const bool ok = !store->persistent() &&
                            Log::CapturedContains("'" + path + "'", LogLevel::Error) &&
                            !store->Save();
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // Access is restored so that the saved value can be read back, which shows that the file kept
    // its content.
    chmod(DbPath().c_str(), 0600);
    EXPECT_EQ(PrefsStore::Open(DbPath())->GetString("name"), "mine");
}

TEST_F(PrefsStoreTest, PlayerPrefsOpensTheDataFolderAndShutdownSaves) {
    // Closes a store left open by earlier code, so the first write below opens one in this test's
    // data folder.
    PlayerPrefs::Shutdown();
    EXPECT_FALSE(PlayerPrefs::IsOpen());
    PlayerPrefs::SetString("name", "Quit Saver");
    PlayerPrefs::SetInt("define_name", 1);
    EXPECT_EQ(PlayerPrefs::Store().path(), FileSystem::DataPath("prefs.sqlite"));
    PlayerPrefs::Shutdown();  // what the application does when it quits
    EXPECT_FALSE(PlayerPrefs::IsOpen());
    // Reading after the shutdown opens the store again, so the value must have come from the file.
    EXPECT_EQ(PlayerPrefs::GetString("name"), "Quit Saver");
    EXPECT_EQ(PlayerPrefs::GetInt("define_name"), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("absent"));
    // Closes the reopened store while the temporary folder still exists.
    PlayerPrefs::Shutdown();
}

}  // namespace
