#pragma once

#include <cstdint>
#include <deque>

#include "game/data/SaveHeroData.h"

namespace Quorvel::Tobrivanto {

/// Owned heroes and actions and the ones in use; saved under "local_hero_data".
struct LocalHeroData {
    /// One entry per hero the player has touched, in the order first touched. A deque, so
    /// that references to entries stay valid while entries are appended.
    std::deque<SaveHeroData> heroList;
    /// The same for hero actions.
    std::deque<SaveHeroData> heroActionList;
    /// Hero in use; -1 for none.
    int32_t mUsedHeroId = -1;
    /// Action in use; -1 for none.
    int32_t mUsedHeroActionId = -1;

    template <class V>
    static void Fields(V&& v) {
        v("heroList", &LocalHeroData::heroList);
        v("heroActionList", &LocalHeroData::heroActionList);
        v("mUsedHeroId", &LocalHeroData::mUsedHeroId);
        v("mUsedHeroActionId", &LocalHeroData::mUsedHeroActionId);
    }
};

}  // namespace Quorvel::Tobrivanto
