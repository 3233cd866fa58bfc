#pragma once

// What the save-crash child writes and the test checks: every record of one Save carries the
// Save's number, and a side file of two counters tells which Save was about to start and
// which one last returned.

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "game/data/IPlayerPreferences.h"
#include "game/data/LocalHeroData.h"
#include "game/data/UserItemsData.h"

namespace SaveCrash {

constexpr int kHeroes = 50;

/// Slot 0: the Save about to start; slot 1: the last Save that returned. Each is one pwrite
/// of 8 bytes, synced before the writer goes on.
struct Marks {
    int64_t begun = 0;
    int64_t done = 0;
};

inline bool WriteMark(int fd, int slot, int64_t value) {
    return pwrite(fd, &value, sizeof value, off_t(slot) * off_t(sizeof value)) == sizeof value &&
           fdatasync(fd) == 0;
}

inline Marks ReadMarks(const std::string& path) {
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

/// Writes the records of Save number `n`.
inline void WriteState(Quorvel::Tobrivanto::IPlayerPreferences& pref, int32_t n) {
    using namespace Quorvel::Tobrivanto;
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

/// The number every record holds; 0 for an empty store; -1 when they disagree or do not
/// parse.
inline int64_t StoredState(Quorvel::Tobrivanto::IPlayerPreferences& pref) {
    using namespace Quorvel::Tobrivanto;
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

}  // namespace SaveCrash
