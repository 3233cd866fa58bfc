// Start-up cost of the ten tables, and look-ups by id next to a hash map of the same records.
#include <unordered_map>

#include <benchmark/benchmark.h>

#include "engine/core/Resources.h"
#include "game/configs/GameConfigs.h"

namespace {

using Quorvel::Tobrivanto::GameConfigs;
using Quorvel::Tobrivanto::Configs::ItemData;

void BM_LoadAllTables(benchmark::State& state) {
    for (auto _ : state) {
        Engine::Resources::ClearCache();  // read the files every time, as a start does
        auto configs = GameConfigs::Load();
        benchmark::DoNotOptimize(configs);
    }
}
BENCHMARK(BM_LoadAllTables)->Unit(benchmark::kMicrosecond);

// Builds a JSON array of n records whose ids climb in steps of 3 from 10000, so n = 3 gives 10000,
// 10003 and 10006. Both look-up benchmarks compute ids with the same formula, so a change to the
// start or step here must be made there too, or they would time misses.
std::string Items(int n) {
    std::string s = "[";
    for (int i = 0; i < n; ++i) {
        if (i > 0) {
            s += ",";
        }
        s += "{\"id\":";
        s += std::to_string(10000 + 3 * i);
        s += R"(,"name":"","type":2,"icon":"","model":"","other_type":0,"other_id":0,)";
        s += R"("other_amount":0,"gift_weight":0})";
    }
    s += "]";
    return s;
}

void BM_GetByBinarySearch(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const ItemData table = ItemData::Parse(Items(n), "Configs/ItemData");
    int id = 0;
    for (auto _ : state) {
        // The remainder walks the ids in order and wraps round: with n = 16, id 15 asks for 10045
        // and id 16 for 10000 again, so every request names a record in the table.
        benchmark::DoNotOptimize(table.Get(10000 + 3 * (id % n)));
        ++id;
    }
}
BENCHMARK(BM_GetByBinarySearch)->Arg(16)->Arg(256);

void BM_GetByHashMap(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const ItemData table = ItemData::Parse(Items(n), "Configs/ItemData");
    // Holds the addresses of the table's items, not copies, so the table has to outlive the map;
    // being declared first, it is destroyed last.
    std::unordered_map<int, const Quorvel::Tobrivanto::Configs::ItemDataItem*> map;
    for (const auto& item : table.items()) {
        map.emplace(item.id(), &item);
    }
    int id = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.find(10000 + 3 * (id % n)));
        ++id;
    }
}
BENCHMARK(BM_GetByHashMap)->Arg(16)->Arg(256);

}  // namespace
