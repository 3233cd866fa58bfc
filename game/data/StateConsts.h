#pragma once

#include <cstdint>

namespace Quorvel::Tobrivanto {

/// The states of one quest (`QuestItemData::state`).
struct StateConsts {
    /// Target not reached.
    static constexpr uint8_t NONE = 0;
    /// Reward collected.
    static constexpr uint8_t RECEIVED = 1;
    /// Target reached, reward waiting.
    static constexpr uint8_t CAN_RECEIVE = 2;
};

}  // namespace Quorvel::Tobrivanto
