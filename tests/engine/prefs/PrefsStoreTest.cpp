/*
 * Exercises the preferences store against real SQLite files, from plain round trips to damaged,
 * locked and unreadable ones. Most tests open a store on a path in the fixture's temporary folder,
 * write, save, drop the store and open the path again, so what they check came from disk and not
 * from memory. Damage and contention are produced from outside the store: raw SQL or a held
 * transaction on a second connection, bytes written straight to the file, or a forked process
 * holding the lock. The later tests go through PlayerPrefs, whose store is shared by the whole
 * process, so they call Shutdown before they start and again at the end, or swap the store out.
 * Log checks rely on the capture being cleared before each test.
 */
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsLock.h"
#include "engine/prefs/PrefsStore.h"
#include "tests/support/TempAssets.h"

using namespace Engine;

namespace {

// Reads in binary so that comparisons are exact to the byte. A path that cannot be opened gives an
// empty string, not an error.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Collects only what the command prints on standard output. Its exit status is dropped and a
// failed popen gives an empty string, so a command that cannot run shows up as a text mismatch in
// the caller.
std::string RunShell(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) {
            out.append(buf, n);
        }
        pclose(p);
    }
    return out;
}

// Runs SQL on the file through a second connection, as another program would.
void RawExec(const std::string& path, const std::string& sql) {
    // sqlite3_open creates the file when there is none, which callers use to build databases from
    // nothing. A failed ASSERT here returns from this helper only; the calling test goes on.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    // The message was allocated by sqlite3_exec, so it must go back through sqlite3_free, which
    // accepts null when there was no error.
    sqlite3_free(error);
    sqlite3_close(db);
}

// GoogleTest builds a new fixture object for each test, so each has its own `data` member and no
// database carries over through it.
class PrefsStoreTest : public ::testing::Test {
protected:
    void SetUp() override { Log::ClearCaptured(); }
    std::string DbPath() const { return data.dir() + "/" + PrefsStore::kFileName; }

    TestSupport::TempDataDir data;
};

TEST_F(PrefsStoreTest, ValuesOfEveryKindSurviveSaveAndReopen) {
    // 3 << 20 is 3,145,728 bytes, far more than one database page holds, so the value has to be
    // spread over many pages and put together again.
    const std::string big(3 << 20, 'x');
    // The length is passed because a string built from the bare literal would stop at the NUL and
    // hold just "a".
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
        // The same key is written under two kinds before one save. The last write must win in both
        // kind and value, and the key must count once: twelve Set calls leave the 11 keys expected
        // after reopening.
        store->SetInt("kind.changes", 7);
        store->SetString("kind.changes", "now text");
        EXPECT_TRUE(store->Save());
        EXPECT_EQ(store->pendingCount(), 0u);
    }
    auto store = PrefsStore::Open(DbPath());
    ASSERT_TRUE(store->persistent());
    EXPECT_EQ(store->size(), 11u);
    EXPECT_EQ(store->GetInt("int.min"), std::numeric_limits<int>::min());
    EXPECT_EQ(store->GetInt("int.max"), std::numeric_limits<int>::max());
    EXPECT_EQ(store->GetFloat("float.small"), 1.17549435e-38f);
    EXPECT_EQ(store->GetFloat("float.inf"), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(store->GetFloat("float.third"), 1.f / 3.f);
    // The default differs from the stored value, so an empty string that was saved can be told
    // from a key that is absent.
    EXPECT_EQ(store->GetString("empty", "default"), "");
    EXPECT_EQ(store->GetString("utf8"), "Jöhn 名前 🙂");
    EXPECT_EQ(store->GetString("nul"), withNul);
    EXPECT_EQ(store->GetString("looks.numeric"), "42");
    // Text that looks like a number must stay text. If the column turned "42" into an integer, the
    // kind would be lost and this read could answer 42 instead of the default.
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
        // Overwrites a value that is already on disk without saving. The read below must answer 2
        // while the file still holds 1, and the two keys touched since the save make a pending
        // count of 2.
        store->SetInt("saved", 2);
        store->SetString("unsaved", "lost");
        EXPECT_EQ(store->GetInt("saved"), 2);
        EXPECT_TRUE(store->HasKey("unsaved"));
        EXPECT_EQ(store->pendingCount(), 2u);
    }
    // The first store went out of scope with writes pending, and the old value 1 is what comes
    // back: destroying a store does not save it.
    auto store = PrefsStore::Open(DbPath());
    EXPECT_EQ(store->GetInt("saved"), 1);
    EXPECT_FALSE(store->HasKey("unsaved"));
}

TEST_F(PrefsStoreTest, WrongKindOrAbsentKeyAnswersTheDefault) {
    auto store = PrefsStore::Open(DbPath());
    store->SetInt("i", 5);
    store->SetFloat("f", 2.5f);
    store->SetString("s", "text");
    // Every default here differs from what a conversion would give, such as 5.0 for the int 5, so
    // a silent conversion between kinds would fail the check.
    EXPECT_EQ(store->GetFloat("i", -1.f), -1.f);
    EXPECT_EQ(store->GetString("i", "d"), "d");
    EXPECT_EQ(store->GetInt("f", -1), -1);
    EXPECT_EQ(store->GetString("f", "d"), "d");
    EXPECT_EQ(store->GetInt("s", -1), -1);
    EXPECT_EQ(store->GetFloat("s", -1.f), -1.f);
    EXPECT_EQ(store->GetInt("absent", -1), -1);
    EXPECT_EQ(store->FindString("i"), nullptr);
    EXPECT_FALSE(store->HasKey("absent"));
}

TEST_F(PrefsStoreTest, NaNIsRefusedSoThatLaterSavesStillWork) {
    auto store = PrefsStore::Open(DbPath());
    store->SetFloat("volume", 0.5f);
    // SQLite stores a bound NaN as NULL, so it could not be read back as a float. The refused
    // write must leave the earlier 0.5 in place, still pending, for the save below to write.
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
    // BEGIN IMMEDIATE takes the write lock at once, without changing anything. Locks count per
    // connection, so this one shuts out the store even though both live in the same process.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store->SetInt("a", 2);
    store->SetInt("b", 3);
    EXPECT_FALSE(store->Save());
    EXPECT_EQ(store->pendingCount(), 2u);
    EXPECT_TRUE(Log::CapturedContains(DbPath(), LogLevel::Error));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // Checked before the next save, while the file can show only what the failed save left: still
    // 1, so no part of it was committed.
    EXPECT_EQ(PrefsStore::Open(DbPath())->GetInt("a"), 1);
    // Nothing is set again in between. This save succeeds with the writes that the failed one
    // kept, which is how 2 and 3 reach the file.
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
    // The shell separates columns with '|' by default. Keys sort by byte value, so the capital 'S'
    // comes before 'c', and 0.25 is exact in binary, so it prints without stray digits.
    EXPECT_EQ(
        RunShell("sqlite3 '" + DbPath() + "' \"SELECT key, kind, value FROM prefs ORDER BY key\""),
        "Setting_MusicVolume|float|0.25\ncurrent_gate|int|3\nname|string|Player\n");
}

TEST_F(PrefsStoreTest, UnreadableRowsReadAsAbsentAndAreKeptBeforeTheyAreOverwritten) {
    {
        auto store = PrefsStore::Open(DbPath());
        for (const char* key : {"good", "edited", "huge", "blob", "real", "text"}) {
            store->SetInt(key, 1);
        }
        store->SetString("text", "was text");
        ASSERT_TRUE(store->Save());
    }
    // Each update breaks its row in a different way: text in an int, a number above the int
    // maximum of 2147483647, a blob, a fraction in an int, and an integer in a row whose kind is
    // string. The "good" row stays as it was, to show that one bad row does not spoil its
    // neighbours.
    RawExec(DbPath(),
            "UPDATE prefs SET value = 'oops' WHERE key = 'edited';"
            "UPDATE prefs SET value = 9999999999 WHERE key = 'huge';"
            "UPDATE prefs SET value = x'00ff41' WHERE key = 'blob';"
            "UPDATE prefs SET value = 2.5 WHERE key = 'real';"
            "UPDATE prefs SET value = 77 WHERE key = 'text';");
    // The expected backups are the damaged values as text, byte for byte. The blob literal is
    // split because "\xffA" would be read as a single hex escape, and its length of 3 is given
    // because it starts with a NUL.
    const std::pair<const char*, std::string> kept[] = {{"edited", "oops"},
                                                        {"huge", "9999999999"},
                                                        {"blob", std::string("\0\xff"
                                                                             "A",
                                                                             3)},
                                                        {"real", "2.5"},
                                                        {"text", "77"}};
    {
        auto store = PrefsStore::Open(DbPath());
        ASSERT_TRUE(store->persistent());
        EXPECT_EQ(store->GetInt("good"), 1);
        for (const auto& [key, value] : kept) {
            EXPECT_FALSE(store->HasKey(key)) << key;
            EXPECT_EQ(store->GetString(std::string(key) + ".corrupt"), value) << key;
        }
        EXPECT_TRUE(Log::CapturedContains("key 'edited'", LogLevel::Warning));
        // The owners write their keys anew; the backups go to disk with them.
        for (const auto& [key, value] : kept) {
            // All five keys become ints, also "text", which held a string. From here on the
            // original damaged values survive only under the ".corrupt" keys.
            store->SetInt(key, 5);
        }
        ASSERT_TRUE(store->Save());
    }
    // A new damage to the same key takes the next slot, the first backup untouched; a row
    // read again unchanged adds no further backup.
    RawExec(DbPath(), "UPDATE prefs SET value = 'again' WHERE key = 'edited';");
    // The first pass meets the new damage and saves its backup in slot 2. Nothing rewrites
    // "edited", so the second pass meets the same bad row again and must recognise it; otherwise a
    // ".corrupt.3" would appear.
    for (int open = 0; open < 2; ++open) {
        auto store = PrefsStore::Open(DbPath());
        for (const auto& [key, value] : kept) {
            EXPECT_EQ(store->GetString(std::string(key) + ".corrupt"), value) << key;
        }
        EXPECT_EQ(store->GetString("edited.corrupt.2"), "again");
        EXPECT_FALSE(store->HasKey("edited.corrupt.3"));
        EXPECT_EQ(store->GetInt("huge"), 5);
        ASSERT_TRUE(store->Save());
    }
}

// A file that cannot be used as the database: the error names it, the store runs in memory,
// and the file's bytes never change.
void ExpectInMemoryAndUntouched(const std::string& path, const std::string& reason) {
    // Taken before Open, so that a change made by merely opening the file is caught as well.
    const std::string before = ReadBytes(path);
    auto store = PrefsStore::Open(path);
    EXPECT_FALSE(store->persistent()) << reason;
    EXPECT_EQ(store->status(), PrefsStatus::Unusable) << reason;
    EXPECT_TRUE(Log::CapturedContains("'" + path + "'", LogLevel::Error)) << reason;
    EXPECT_TRUE(Log::CapturedContains("kept in memory only", LogLevel::Error)) << reason;
    store->SetString("name", "written");
    EXPECT_EQ(store->GetString("name"), "written");
    EXPECT_FALSE(store->Save());
    // The store is closed before the bytes are compared, so that anything written on closing would
    // also show.
    store.reset();
    EXPECT_EQ(ReadBytes(path), before) << reason;
    EXPECT_FALSE(std::filesystem::exists(path + PrefsStore::kCorruptSuffix)) << reason;
}

// The bytes of a real database of a few pages, as the game leaves it; the file goes.
std::string SavedDatabaseBytes(const std::string& path) {
    {
        // Forty values of 500 characters make at least 20,000 bytes, enough for several pages. The
        // letters run from 'a' to 'z' and start over, so key26 holds 'a' again.
        auto store = PrefsStore::Open(path);
        for (int i = 0; i < 40; ++i) {
            store->SetString("key" + std::to_string(i), std::string(500, char('a' + i % 26)));
        }
        EXPECT_TRUE(store->Save());
    }
    // Read only after the store above has closed, so the file is in the state a finished session
    // leaves behind.
    const std::string bytes = ReadBytes(path);
    std::filesystem::remove(path);
    return bytes;
}

// Returns the bytes of a sound SQLite database made by the given SQL, and removes the file so that
// the next call on the same path starts from nothing.
std::string SqliteFileWith(const std::string& path, const std::string& sql) {
    RawExec(path, sql);
    const std::string bytes = ReadBytes(path);
    std::filesystem::remove(path);
    return bytes;
}

TEST_F(PrefsStoreTest, ADamagedFileIsMovedAsideKeptWholeAndANewStoreKeepsSaving) {
    const std::string good = SavedDatabaseBytes(DbPath());
    ASSERT_GT(good.size(), 8192u);
    std::string smashedPage = good;
    // Overwrites bytes 4104 to 4295, 192 in all. With 4096-byte pages that lies near the start of
    // the second page, so the file header stays intact and the damage is found only when that page
    // is read.
    for (size_t i = 4096 + 8; i < 4096 + 200; ++i) {
        smashedPage[i] = '\xee';
    }
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The cases run from no database at all to sound ones with the wrong tables. "damaged header"
    // keeps the 16-byte SQLite signature, including its NUL, and ruins the rest of 4096 bytes.
    // "truncated" adds 100 to half the size so that the cut falls inside a page. Initialisers run
    // in order and SqliteFileWith removes its file, so the last two can share a path without
    // mixing their tables.
    const Case cases[] = {
        {"text", "this is my diary, not a database\n"},
        {"binary", std::string(8192, '\x7f')},
        {"damaged header", std::string("SQLite format 3\0", 16) + std::string(4080, '\xff')},
        {"truncated", good.substr(0, good.size() / 2 + 100)},
        {"damaged page", smashedPage},
        {"wrong schema", SqliteFileWith(DbPath(),
                                        "CREATE TABLE prefs (key TEXT, value TEXT);"
                                        "INSERT INTO prefs VALUES ('name', 'x')")},
        {"another program's", SqliteFileWith(DbPath(),
                                             "CREATE TABLE notes (body TEXT);"
                                             "INSERT INTO notes VALUES ('mine')")},
    };
    for (const Case& c : cases) {
        // Each case runs twice with the same bytes. The second time ".corrupt" is already taken,
        // so the file must go to ".corrupt.2", even though the contents are identical.
        for (const std::string slot : {".corrupt", ".corrupt.2"}) {
            Log::ClearCaptured();
            // The temporary stream closes at the end of this statement, so all bytes are in the
            // file before the store opens it.
            std::ofstream(DbPath(), std::ios::binary | std::ios::trunc) << c.bytes;
            {
                auto store = PrefsStore::Open(DbPath());
                ASSERT_TRUE(store->persistent()) << c.name;
                EXPECT_EQ(store->movedAsideTo(), DbPath() + slot) << c.name;
                EXPECT_EQ(store->size(), 0u) << c.name;
                EXPECT_TRUE(
                    Log::CapturedContains("kept as '" + DbPath() + slot + "'", LogLevel::Error))
                    << c.name;
                store->SetString("name", c.name);
                EXPECT_TRUE(store->Save()) << c.name;
            }
            EXPECT_EQ(ReadBytes(DbPath() + slot), c.bytes) << c.name << slot;
            // The replacement must itself be a database the store accepts: it opens with the saved
            // name and is not moved aside in turn.
            auto reopened = PrefsStore::Open(DbPath());
            EXPECT_EQ(reopened->GetString("name"), c.name);
            EXPECT_EQ(reopened->movedAsideTo(), "") << c.name;
            reopened.reset();
            std::filesystem::remove(DbPath());
        }
        EXPECT_EQ(ReadBytes(DbPath() + ".corrupt"), c.bytes) << "the first backup stays";
        // Both slots are freed, because the next case expects its first backup at ".corrupt"
        // again.
        std::filesystem::remove(DbPath() + ".corrupt");
        std::filesystem::remove(DbPath() + ".corrupt.2");
    }
}

TEST_F(PrefsStoreTest, AFolderInPlaceOfTheFileIsMovedAside) {
    std::filesystem::create_directory(DbPath());
    // A file inside shows that the folder is moved with its contents, not deleted or emptied.
    std::ofstream(DbPath() + "/inside") << "kept";
    auto store = PrefsStore::Open(DbPath());
    ASSERT_TRUE(store->persistent());
    store->SetInt("current_gate", 4);
    EXPECT_TRUE(store->Save());
    EXPECT_EQ(ReadBytes(DbPath() + ".corrupt/inside"), "kept");
    store.reset();
    EXPECT_EQ(PrefsStore::Open(DbPath())->GetInt("current_gate"), 4);
}

TEST_F(PrefsStoreTest, AFileLockedByAnotherProgramIsRetriedNotMoved) {
    // The table is made by hand so that the journal mode is known. In rollback mode BEGIN
    // EXCLUSIVE keeps readers out too; in WAL mode they could still read, and the store would not
    // be blocked on opening.
    RawExec(DbPath(),
            "PRAGMA journal_mode = DELETE;"
            "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value ANY);"
            "INSERT INTO prefs VALUES ('name', 'string', 'mine')");
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(DbPath().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        // Held past every attempt: in memory, and the file is left as it is.
        const std::string before = ReadBytes(DbPath());
        auto store = PrefsStore::Open(DbPath());
        EXPECT_FALSE(store->persistent());
        EXPECT_EQ(store->status(), PrefsStatus::Unusable);
        EXPECT_EQ(store->movedAsideTo(), "");
        EXPECT_FALSE(store->Save());
        EXPECT_EQ(ReadBytes(DbPath()), before);
        EXPECT_FALSE(std::filesystem::exists(DbPath() + PrefsStore::kCorruptSuffix));
    }
    // Released while the store waits between attempts: it opens the file as it is.
    std::thread release([&] {
        // The delay lets Open run into the lock first. It has to end before the store gives up, or
        // the store would fall back to memory as in the block above.
        std::this_thread::sleep_for(std::chrono::milliseconds(900));
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    });
    auto store = PrefsStore::Open(DbPath());
    // The thread uses `other` by reference, so it must have finished before the connection is
    // closed.
    release.join();
    sqlite3_close(other);
    EXPECT_TRUE(store->persistent());
    EXPECT_EQ(store->GetString("name"), "mine");
}

TEST_F(PrefsStoreTest, AFolderThatCannotHoldTheFileRunsInMemory) {
    const std::string notAFolder = data.dir() + "/plain-file";
    // A plain file stands where the path needs a folder, so the database cannot be created there,
    // whatever the user's permissions.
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
    // The statement runs in a child process, so giving up root there does not affect this one. The
    // group is changed first, because after setuid the process may no longer do so. Exit code 2
    // means the switch of user failed, 1 that a check failed, 0 that all held. _Exit skips
    // destructors and exit handlers, so the child does not run the fixture's cleanup on the shared
    // folder.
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
    // Gives the owner access again, so that the last check can show the saved value is still
    // there.
    chmod(DbPath().c_str(), 0600);
    EXPECT_EQ(PrefsStore::Open(DbPath())->GetString("name"), "mine");
}

TEST_F(PrefsStoreTest, PlayerPrefsOpensTheDataFolderAndShutdownSaves) {
    PlayerPrefs::Shutdown();
    EXPECT_FALSE(PlayerPrefs::IsOpen());
    // No explicit open is needed: the first access after Shutdown opens the store. The reads
    // further down depend on the same thing, and so fetch their values from the file.
    PlayerPrefs::SetString("name", "Quit Saver");
    PlayerPrefs::SetInt("define_name", 1);
    EXPECT_EQ(PlayerPrefs::Store().path(), FileSystem::DataPath("prefs.sqlite"));
    PlayerPrefs::Shutdown();  // what the application does when it quits
    EXPECT_FALSE(PlayerPrefs::IsOpen());
    EXPECT_EQ(PlayerPrefs::GetString("name"), "Quit Saver");
    EXPECT_EQ(PlayerPrefs::GetInt("define_name"), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("absent"));
    PlayerPrefs::Shutdown();
}

// Whether a process other than this one could take the data folder's lock now.
PrefsLock::Result LockSeenByAnotherProcess(const std::string& lockPath) {
    // Asks from a forked child, since this process may hold the lock itself. The answer travels as
    // the exit status, which carries values from 0 to 255. `Held` means that the child got the
    // lock, so it was free; the child's exit then releases it.
    const pid_t child = fork();
    if (child == 0) {
        PrefsLock lock;
        std::_Exit(static_cast<int>(lock.Acquire(lockPath)));
    }
    int status = 0;
    waitpid(child, &status, 0);
    return static_cast<PrefsLock::Result>(WEXITSTATUS(status));
}

TEST_F(PrefsStoreTest, TheDataFolderIsLockedWhileItsStoreIsOpen) {
    PlayerPrefs::Shutdown();
    const std::string lockPath = FileSystem::DataPath("prefs.sqlite.lock");
    EXPECT_EQ(LockSeenByAnotherProcess(lockPath), PrefsLock::Result::Held);
    PlayerPrefs::SetInt("gold", 731);
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(LockSeenByAnotherProcess(lockPath), PrefsLock::Result::HeldByOther);
    EXPECT_EQ(PrefsLock::HolderPid(lockPath), long(getpid()));
    PlayerPrefs::Shutdown();
    EXPECT_EQ(LockSeenByAnotherProcess(lockPath), PrefsLock::Result::Held);

    // Held elsewhere: this process keeps everything in memory and writes nothing.
    int ready[2];
    // The pipe sets the order of the two processes. The child writes one byte after it has tried
    // the lock, and the read below blocks until then; without it the store here could open first
    // and take the lock. The child then pauses, which keeps the lock held until it is killed.
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    if (holder == 0) {
        PrefsLock lock;
        const char held = lock.Acquire(lockPath) == PrefsLock::Result::Held ? 'y' : 'n';
        [[maybe_unused]] ssize_t n = write(ready[1], &held, 1);
        pause();
        std::_Exit(0);
    }
    char held = 0;
    ASSERT_EQ(read(ready[0], &held, 1), 1);
    ASSERT_EQ(held, 'y');
    const std::string before = ReadBytes(FileSystem::DataPath("prefs.sqlite"));
    EXPECT_EQ(PlayerPrefs::Store().status(), PrefsStatus::InUseElsewhere);
    EXPECT_TRUE(Log::CapturedContains(
        "Another copy of the game (process " + std::to_string(holder) + ")", LogLevel::Error));
    PlayerPrefs::SetInt("gold", 0);
    EXPECT_FALSE(PlayerPrefs::Save());
    PlayerPrefs::Shutdown();
    EXPECT_EQ(ReadBytes(FileSystem::DataPath("prefs.sqlite")), before);
    // Killed, the holder leaves no stale lock.
    kill(holder, SIGKILL);
    // Waits until the holder is really gone, since kill only sends the signal. The store opened
    // next needs the lock to be free.
    waitpid(holder, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    // Reads 731 and not 0: the value set while the lock was held elsewhere never left memory.
    EXPECT_EQ(PlayerPrefs::GetInt("gold"), 731);
    EXPECT_EQ(PlayerPrefs::Store().status(), PrefsStatus::Saving);
    PlayerPrefs::Shutdown();
}

// The browser build copies the file into the page's storage from this listener, so it must
// hear every save that wrote something, and only those.
TEST_F(PrefsStoreTest, TheSavedListenerHearsEverySaveThatWroteAndNoOther) {
    PlayerPrefs::Shutdown();
    int heard = 0;
    PlayerPrefs::SetSavedListener([&heard] { ++heard; });
    // A save with nothing to write succeeds, so the return value alone does not tell whether the
    // file changed; the listener does.
    EXPECT_TRUE(PlayerPrefs::Save());  // nothing pending
    EXPECT_EQ(heard, 0);
    PlayerPrefs::SetInt("gold", 5);
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(heard, 1);
    PlayerPrefs::SetInt("gold", 6);
    PlayerPrefs::Shutdown();  // the quit's save
    EXPECT_EQ(heard, 2);

    // A store that cannot write: its saves fail and are not heard.
    PlayerPrefs::Install(PrefsStore::InMemory());
    PlayerPrefs::SetInt("gold", 7);
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_EQ(heard, 2);
    PlayerPrefs::Install(nullptr);
    // The listener refers to the local `heard`, so it must be removed before the test returns, or
    // a later save would write to a variable that no longer exists.
    PlayerPrefs::SetSavedListener({});
}

}  // namespace
