// A game process killed at random moments while it saves, 100 times: after each kill the
// database opens, passes SQLite's integrity check, and holds exactly the state of one Save,
// the last one that completed or the one in flight, never a mix.
#include <fcntl.h>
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
#include "game/data/LocalHeroData.h"
#include "game/data/LocalPlayerPreferences.h"
#include "game/data/UserItemsData.h"
#include "tests/support/TempAssets.h"

using namespace Quorvel::Tobrivanto;

namespace {

constexpr int kHeroes = 50;

// The side file holds two counters: [0] the Save about to start, [1] the last Save that
// returned. Each is written with one pwrite and synced before the child goes on.
struct Marks {
    int64_t begun = 0;
    int64_t done = 0;
};

void WriteMark(int fd, int slot, int64_t value) {
    if (pwrite(fd, &value, sizeof value, off_t(slot) * off_t(sizeof value)) != sizeof value ||
        fdatasync(fd) != 0) {
        _exit(4);
    }
}

Marks ReadMarks(const std::string& path) {
    Marks m;
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd >= 0) {
        if (pread(fd, &m.begun, sizeof m.begun, 0) != sizeof m.begun ||
            pread(fd, &m.done, sizeof m.done, sizeof m.begun) != sizeof m.done) {
            m = {};
        }
        close(fd);
    }
    return m;
}

// Every record of one Save carries its number n.
void WriteState(IPlayerPreferences& pref, int32_t n) {
    LocalHeroData heroes;
    for (int i = 1; i <= kHeroes; ++i) {
        heroes.heroList.emplace_back(i, i % 2 == 0, false, n);
    }
    heroes.mUsedHeroId = n;
    UserItemsData items;
    items.items.push_back({10000, n});
    items.items.push_back({10002, int64_t(n) * 2});
    pref.SetJsonObject("local_hero_data", heroes);
    pref.SetJsonObject("user_items", items);
    pref.SetString("name", "Save " + std::to_string(n));
    pref.SetInt("save_counter", n);
}

[[noreturn]] void RunChild(const std::string& marksPath) {
    const int fd = open(marksPath.c_str(), O_RDWR | O_CREAT, 0600);
    if (fd < 0) {
        _exit(2);
    }
    LocalPlayerPreferences pref;
    // What the store holds is complete, even when the previous child was killed after its
    // commit but before it could mark it done.
    int32_t n = pref.GetInt("save_counter", 0);
    WriteMark(fd, 1, n);
    WriteMark(fd, 0, n);
    for (;;) {
        ++n;
        WriteState(pref, n);
        WriteMark(fd, 0, n);
        if (!pref.Save()) {
            _exit(3);
        }
        WriteMark(fd, 1, n);
    }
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

// The number every record holds, or -1 when they disagree or do not parse.
int64_t StoredState(LocalPlayerPreferences& pref) {
    const int32_t n = pref.GetInt("save_counter", 0);
    if (n == 0) {
        return pref.GetString("name", std::nullopt) ? -1 : 0;
    }
    const auto heroes = pref.GetJsonObject<LocalHeroData>("local_hero_data");
    const auto items = pref.GetJsonObject<UserItemsData>("user_items");
    if (!heroes || !items || heroes->heroList.size() != size_t(kHeroes) ||
        heroes->mUsedHeroId != n || items->items.size() != 2 || items->items[0].n != n ||
        items->items[1].n != 2 * int64_t(n) ||
        pref.GetString("name", std::nullopt) != "Save " + std::to_string(n)) {
        return -1;
    }
    for (const auto& h : heroes->heroList) {
        if (h.watchAdsNum != n) {
            return -1;
        }
    }
    return n;
}

TEST(SaveCrashTest, KillingTheGameWhileItSavesLeavesTheLastSaveWhole) {
    TestSupport::TempDataDir data;
    Engine::PlayerPrefs::Shutdown();
    const std::string db = Engine::FileSystem::DataPath(Engine::PrefsStore::kFileName);
    const std::string marksPath = data.dir() + "/marks";
    std::mt19937 random(20260310);
    std::uniform_int_distribution<int> delayMicros(0, 25000);
    int inFlight = 0;

    for (int kill = 0; kill < 100; ++kill) {
        // The parent holds no connection across the fork.
        Engine::PlayerPrefs::Shutdown();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            RunChild(marksPath);
        }
        usleep(useconds_t(delayMicros(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status))
            << "the child stopped by itself with " << WEXITSTATUS(status);

        const Marks marks = ReadMarks(marksPath);
        ASSERT_TRUE(marks.begun == marks.done || marks.begun == marks.done + 1)
            << marks.begun << " " << marks.done;
        inFlight += marks.begun != marks.done;
        if (marks.begun == 0) {
            continue;  // killed before its first Save began
        }
        ASSERT_EQ(IntegrityCheck(db), "ok") << "kill " << kill;
        ASSERT_TRUE(Engine::PlayerPrefs::Store().persistent());
        LocalPlayerPreferences pref;
        const int64_t state = StoredState(pref);
        EXPECT_TRUE(state == marks.done || state == marks.begun)
            << "kill " << kill << ": the database holds save " << state
            << ", the last completed is " << marks.done << " and the one in flight " << marks.begun;
    }
    Engine::PlayerPrefs::Shutdown();
    const Marks last = ReadMarks(marksPath);
    RecordProperty("saves", int(last.done));
    RecordProperty("killsDuringASave", inFlight);
    EXPECT_GT(last.done, 100);
}

}  // namespace
