#pragma once

#include <cstdint>

namespace Quorvel::Tobrivanto {

/// The progress of one quest, saved inside its `QuestTypeData`.
struct QuestItemData {
    /// Quest id.
    int32_t id = 0;
    /// Progress counted so far.
    int64_t value = 0;
    /// One of `StateConsts`: 0 not reached, 1 reward received, 2 reward can be received.
    uint8_t state = 0;

    QuestItemData() = default;
    explicit QuestItemData(int32_t id) : id(id) {}

    template <class V>
    static void Fields(V&& v) {
        v("id", &QuestItemData::id);
        v("value", &QuestItemData::value);
        v("state", &QuestItemData::state);
    }
};

}  // namespace Quorvel::Tobrivanto
