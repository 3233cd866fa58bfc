/*
 * Applies the same random inserts and erases to FlatHashMap and to std::unordered_map, requires
 * equal results and sizes at each step, and finally looks up every key in the range in both.
 */
#include <gtest/gtest.h>

#include <random>
#include <unordered_map>

#include "Quorvel.Collections/FlatHashMap.h"

using Quorvel::Collections::FlatHashMap;

namespace {

// Keys that all land in one run of slots stress the backward shift of erasure.
struct CollidingHash {
    // Leaves four hash values for all keys: 0, 4 and 8 all give 0, so the 200 keys used below
    // share four starting points.
    size_t operator()(int key) const { return size_t(key % 4); }
};

template <class Hash>
void CheckAgainstModel(unsigned seed, int keyRange) {
    FlatHashMap<int, int, Hash> map;
    std::unordered_map<int, int> model;
    std::mt19937 rng(seed);
    for (int step = 0; step < 20000; ++step) {
        const int key = int(rng() % unsigned(keyRange));
        if (rng() % 2 == 0) {
            // The step number serves as the value, so an insert that wrongly overwrote an existing
            // entry would show up in a later comparison.
            const bool inserted = map.TryEmplace(key, step).second;
            ASSERT_EQ(inserted, model.emplace(key, step).second);
        } else {
            int out = -1;
            const bool erased = map.Erase(key, out);
            ASSERT_EQ(erased, model.count(key) == 1);
            if (erased) {
                ASSERT_EQ(out, model[key]);
                model.erase(key);
            }
        }
        ASSERT_EQ(map.Size(), model.size());
    }
    for (int key = 0; key < keyRange; ++key) {
        const int* found = map.Find(key);
        auto it = model.find(key);
        ASSERT_EQ(found != nullptr, it != model.end()) << key;
        if (found != nullptr) {
            EXPECT_EQ(*found, it->second);
        }
    }
}

TEST(FlatHashMapTest, MatchesAMapUnderRandomInsertsAndErases) {
    CheckAgainstModel<std::hash<int>>(1, 3000);
    CheckAgainstModel<CollidingHash>(2, 200);
}

}  // namespace
