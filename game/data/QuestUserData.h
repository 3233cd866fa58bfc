#pragma once

#include <vector>

#include "game/data/QuestTypeData.h"

namespace Quorvel::Tobrivanto {

/// Quest progress of every type, in the order the types were first created; saved under
/// "quest".
struct QuestUserData {
    std::vector<QuestTypeData> types;

    template <class V>
    static void Fields(V&& v) {
        v("types", &QuestUserData::types);
    }
};

}  // namespace Quorvel::Tobrivanto
