// The cost of the preferences store as the game meets it: saving a changed hero record of
// 50 heroes (a durable commit each time; median and p99 of single saves), and reading every
// key at start-up, with and without opening the database.
#include <algorithm>
#include <chrono>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/FrameStats.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/data/DailyLimits.h"
#include "game/data/LocalHeroData.h"
#include "game/data/LocalPlayerPreferences.h"
#include "game/data/MiscData.h"
#include "game/data/QuestUserData.h"
#include "game/data/UserItemsData.h"
#include "tests/support/TempAssets.h"

using namespace Quorvel::Tobrivanto;

namespace {

// Fills both lists with ids 1 to `count`, varying the other values by remainder: hero 3 gets true
// and 3, hero 4 gets false and 0. The ids chosen as used are 1, so `count` must be at least 1 for
// them to exist.
LocalHeroData Heroes(int count) {
    LocalHeroData d;
    for (int i = 1; i <= count; ++i) {
        d.heroList.emplace_back(i, i % 3 == 0, false, i % 4);
        d.heroActionList.emplace_back(i, i % 5 == 0, false, 0);
    }
    d.mUsedHeroId = 1;
    d.mUsedHeroActionId = 1;
    return d;
}

// Every key the game keeps, at the size of a player some weeks in.
void WriteEveryKey(IPlayerPreferences& pref) {
    pref.SetInt("current_gate", 37);
    pref.SetString("name", "A Player Name");
    pref.SetInt("define_name", 1);
    pref.SetJsonObject("local_hero_data", Heroes(50));
    MiscData misc;
    misc.maxEndlessDis = 12345;
    pref.SetJsonObject("misc_data", misc);
    DailyLimits limits;
    // Thirty rows whose first value runs from 20500 to 20529.
    for (int d = 0; d < 30; ++d) {
        limits.limits.push_back({20500 + d, 3, 1, 10, -1});
    }
    pref.SetJsonObject("daily_limits", limits);
    UserItemsData items;
    // Twenty items; the id is widened before multiplying, and 10000 gives 370000.
    for (int id = 10000; id < 10020; ++id) {
        items.items.push_back({id, int64_t(id) * 37});
    }
    pref.SetJsonObject("user_items", items);
    QuestUserData quests;
    for (int type = 1; type <= 3; ++type) {
        // Three types of twenty quests each: type 2 gets ids 200 to 219, with values from 0 to 209
        // in steps of 11.
        QuestTypeData t(type);
        for (int q = 0; q < 20; ++q) {
            t.items.emplace_back(type * 100 + q);
            t.items.back().value = q * 11;
        }
        quests.types.push_back(t);
    }
    pref.SetJsonObject("quest", quests);
    // The two volumes go straight to Engine::PlayerPrefs rather than through `pref`, ahead of the
    // one Save that ends the function.
    Engine::PlayerPrefs::SetFloat("Setting_MusicVolume", 0.8f);
    Engine::PlayerPrefs::SetFloat("Setting_SoundVolume", 0.6f);
    pref.Save();
}

// Adds something from every result into one number, which callers hand to DoNotOptimize so that no
// read can be dropped. The results are dereferenced unchecked, so WriteEveryKey has to run first.
int64_t ReadEveryKey(IPlayerPreferences& pref) {
    int64_t sum = pref.GetInt("current_gate", -1) + pref.GetInt("define_name", 0);
    sum += int64_t(pref.GetString("name", std::string("Player"))->size());
    sum += int64_t(pref.GetJsonObject<LocalHeroData>("local_hero_data")->heroList.size());
    sum += pref.GetJsonObject<MiscData>("misc_data")->maxEndlessDis;
    sum += int64_t(pref.GetJsonObject<DailyLimits>("daily_limits")->limits.size());
    sum += int64_t(pref.GetJsonObject<UserItemsData>("user_items")->items.size());
    sum += int64_t(pref.GetJsonObject<QuestUserData>("quest")->types.size());
    // The cast comes after the addition: 0.8 + 0.6 is 1.4 and adds 1 to the sum.
    sum += int64_t(Engine::PlayerPrefs::GetFloat("Setting_MusicVolume", 1.f) +
                   Engine::PlayerPrefs::GetFloat("Setting_SoundVolume", 1.f));
    return sum;
}

void BM_SaveChangedHeroData50(benchmark::State& state) {
    TestSupport::TempDataDir data;
    // Closes whatever an earlier benchmark left open, so the next access opens a store afresh with
    // the temporary directory in place.
    Engine::PlayerPrefs::Shutdown();
    LocalPlayerPreferences pref;
    LocalHeroData heroes = Heroes(50);
    pref.SetJsonObject("local_hero_data", heroes);
    // A first save outside the timing, so every timed one replaces a record that already exists.
    pref.Save();
    std::vector<double> micros;
    // Room for all 1000 samples up front; otherwise the vector's growth would be counted in
    // allocs_per_save.
    micros.reserve(size_t(state.max_iterations));
    const uint64_t allocationsBefore = Engine::AllocationCounter::Count();
    int n = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // One hero changes before each save, so no save writes the same data as the last. Over
        // 1000 iterations each of the 50 is touched 20 times.
        heroes.heroList[size_t(n % 50)].watchAdsNum++;
        pref.SetJsonObject("local_hero_data", heroes);
        pref.Save();
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
        ++n;
    }
    std::sort(micros.begin(), micros.end());
    // With 1000 sorted samples the median is index 500 and the p99 below is index 990, the tenth
    // largest.
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    state.counters["allocs_per_save"] =
        double(Engine::AllocationCounter::Count() - allocationsBefore) / double(micros.size());
    Engine::PlayerPrefs::Shutdown();
}
// The count is fixed so that the percentiles always rest on the same number of samples.
BENCHMARK(BM_SaveChangedHeroData50)->Iterations(1000)->Unit(benchmark::kMicrosecond);

void BM_OpenAndReadEveryKey(benchmark::State& state) {
    TestSupport::TempDataDir data;
    Engine::PlayerPrefs::Shutdown();
    LocalPlayerPreferences pref;
    WriteEveryKey(pref);
    // Closed after writing, so the first iteration has to open the database just as the later ones
    // do.
    Engine::PlayerPrefs::Shutdown();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadEveryKey(pref));  // the first read opens the database
        state.PauseTiming();
        // Closing is left out of the time but must happen, or the next read would find the store
        // open.
        Engine::PlayerPrefs::Shutdown();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenAndReadEveryKey)->Unit(benchmark::kMicrosecond);

// The counterpart of BM_OpenAndReadEveryKey: the store stays open after the writes, so the
// difference between the two is roughly the cost of opening.
void BM_ReadEveryKeyFromAnOpenStore(benchmark::State& state) {
    TestSupport::TempDataDir data;
    Engine::PlayerPrefs::Shutdown();
    LocalPlayerPreferences pref;
    WriteEveryKey(pref);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadEveryKey(pref));
    }
    Engine::PlayerPrefs::Shutdown();
}
BENCHMARK(BM_ReadEveryKeyFromAnOpenStore)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
