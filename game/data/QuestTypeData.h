#pragma once

#include <cstdint>
#include <vector>

#include "game/data/QuestItemData.h"

namespace Quorvel::Tobrivanto {

/// The progress of every quest of one type, saved inside `QuestUserData`.
struct QuestTypeData {
    /// Quest type (1, 2 or 3, `QuestConst`).
    int32_t type = 0;
    /// Milliseconds since 1970-01-01 (`DateTimeUtil::GetLongMills`) of the last refresh.
    int64_t fresh = 0;
    /// One record per quest of the type, in quest-table order.
    std::vector<QuestItemData> items;

    QuestTypeData() = default;
    /// A type refreshed now (read from `Engine::Clocks`).
    explicit QuestTypeData(int32_t type);

    template <class V>
    static void Fields(V&& v) {
        v("type", &QuestTypeData::type);
        v("fresh", &QuestTypeData::fresh);
        v("items", &QuestTypeData::items);
    }
};

}  // namespace Quorvel::Tobrivanto
