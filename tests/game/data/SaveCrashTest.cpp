// The game's save loop (save-crash-child, a process of its own) killed with SIGKILL at random
// moments, 100 times: after each kill the database opens, passes SQLite's integrity check,
// and holds exactly the state of one Save, the last one that completed or the one in flight,
// never a mix.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <random>
#include <string>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "engine/core/FileSystem.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/data/LocalPlayerPreferences.h"
#include "tests/game/data/SaveCrashState.h"
#include "tests/support/TempAssets.h"

using namespace Quorvel::Tobrivanto;

namespace {

// Starts the child; its end of the ready pipe is closed in the parent.
pid_t StartChild(const std::string& dataDir, const std::string& marks, int& readyRead) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        return -1;
    }
    const std::string exe = SAVE_CRASH_CHILD;
    const std::string readyFd = std::to_string(pipeFds[1]);
    const pid_t child = fork();
    if (child == 0) {
        // Only async-signal-safe calls between fork and exec: the test process has threads.
        fcntl(pipeFds[1], F_SETFD, 0);
        char* const argv[] = {const_cast<char*>(exe.c_str()), const_cast<char*>(dataDir.c_str()),
                              const_cast<char*>(marks.c_str()), const_cast<char*>(readyFd.c_str()),
                              nullptr};
        execv(exe.c_str(), argv);
        _exit(127);
    }
    close(pipeFds[1]);
    readyRead = pipeFds[0];
    return child;
}

std::string IntegrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    std::string result;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_exec(
            db, "PRAGMA integrity_check",
            [](void* out, int, char** values, char**) {
                *static_cast<std::string*>(out) += values[0] ? values[0] : "null";
                return 0;
            },
            &result, nullptr);
    }
    sqlite3_close(db);
    return result;
}

TEST(SaveCrashTest, KillingTheGameWhileItSavesLeavesTheLastSaveWhole) {
    TestSupport::TempDataDir data;
    Engine::PlayerPrefs::Shutdown();
    const std::string db = Engine::FileSystem::DataPath(Engine::PrefsStore::kFileName);
    const std::string marksPath = data.dir() + "/marks";
    std::mt19937 random(20260310);
    std::uniform_int_distribution<int> delayMicros(0, 50000);
    std::uniform_int_distribution<int> percent(0, 99);
    int inFlight = 0;

    for (int kill = 0; kill < 100; ++kill) {
        int ready = -1;
        const pid_t child = StartChild(data.dir(), marksPath, ready);
        ASSERT_GT(child, 0);
        // Mostly killed while saving; one time in ten while it opens (and recovers) the store.
        if (percent(random) >= 10) {
            pollfd p{ready, POLLIN, 0};
            ASSERT_EQ(poll(&p, 1, 10000), 1) << "the child did not start";
        }
        usleep(useconds_t(delayMicros(random)));
        ::kill(child, SIGKILL);
        close(ready);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status))
            << "the child stopped by itself with " << WEXITSTATUS(status);

        const SaveCrash::Marks marks = SaveCrash::ReadMarks(marksPath);
        ASSERT_TRUE(marks.begun == marks.done || marks.begun == marks.done + 1)
            << marks.begun << " " << marks.done;
        inFlight += marks.begun != marks.done;
        if (marks.begun == 0) {
            continue;  // killed before its first Save began
        }
        ASSERT_EQ(IntegrityCheck(db), "ok") << "kill " << kill;
        LocalPlayerPreferences pref;
        ASSERT_TRUE(Engine::PlayerPrefs::Store().persistent());
        const int64_t state = SaveCrash::StoredState(pref);
        EXPECT_TRUE(state == marks.done || state == marks.begun)
            << "kill " << kill << ": the database holds save " << state
            << ", the last completed is " << marks.done << " and the one in flight " << marks.begun;
        // The next child opens the file itself.
        Engine::PlayerPrefs::Shutdown();
    }
    const SaveCrash::Marks last = SaveCrash::ReadMarks(marksPath);
    RecordProperty("saves", int(last.done));
    RecordProperty("killsDuringASave", inFlight);
    // Most kills land inside a Save (that is where the child spends its time).
    EXPECT_GT(last.done, 0);
    EXPECT_GE(inFlight, 10);
}

}  // namespace
