#pragma once

#include <cstdint>

namespace Quorvel::Tobrivanto {

/// Quest types and the actions quests count (the function types of a quest's condition,
/// element 0), each with the value its report carries.
struct QuestConst {
    static constexpr int32_t TYPE_WEEK = 1;
    static constexpr int32_t TYPE_DAY = 2;
    static constexpr int32_t TYPE_ACHIEVE = 3;

    /// The game was started on a new calendar day (value 1).
    static constexpr int32_t FUC_TYPE_CONTINUOUS_LOGIN = 11;
    /// The gate reached (value: current gate id - 1).
    static constexpr int32_t FUC_TYPE_FINISH_STAGE = 12;
    /// A gate was won (value 1).
    static constexpr int32_t FUC_TYPE_SUM_STAGE = 13;
    /// A rewarded advert was earned (value 1).
    static constexpr int32_t FUC_TYPE_WATCH_ADS = 14;
    /// The hero was revived (value 1).
    static constexpr int32_t FUC_TYPE_REVIVE = 15;
    /// An endless run was finished (value 1).
    static constexpr int32_t FUC_TYPE_SPECIAL_MODE = 16;
    /// A run failed after the revive was declined (value 1).
    static constexpr int32_t FUC_TYPE_FAIL = 17;
    /// A bomb creature was destroyed (value 1).
    static constexpr int32_t FUC_TYPE_BOOM = 18;
    /// Obstacles knocked flying in the run just ended (value: their number).
    static constexpr int32_t FUC_TYPE_FLY_CREATRUE = 19;
    /// Items were spent (value: the amount; parameter: the item id).
    static constexpr int32_t FUC_TYPE_CONSUME_ITEM = 20;
    /// The lottery wheel was spun (value 1).
    static constexpr int32_t FUC_TYPE_TURN_TABALE = 21;
    /// Heroes owned, reported at start-up and whenever one is granted (value: how many).
    static constexpr int32_t FUC_TYPE_OWN_HEROES = 22;
    /// Dances (hero actions) owned, as the heroes (value: how many).
    static constexpr int32_t FUC_TYPE_OWN_ACTIONS = 23;
    /// An endless run ended (value: the endless level the hero had reached).
    static constexpr int32_t FUC_TYPE_ENDLESS_LEVEL = 24;
};

}  // namespace Quorvel::Tobrivanto
