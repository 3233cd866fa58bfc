#pragma once

#include <cstdint>

namespace Quorvel::Tobrivanto {

/// Constants shared by the whole game: the currency item ids, unlock and review thresholds,
/// and the resource paths of the two theme materials.
struct GameConsts {
    static constexpr int32_t CASH_GOLD_ID = 10000;
    static constexpr int32_t CASH_DIAMOND_ID = 10001;
    static constexpr int32_t ITEM_HEART = 10002;
    static constexpr int32_t ENDLESS_UNLOCK_AT_GATE = 10;
    static constexpr int32_t APP_REVIEW_INTERVAL = 10;
    static constexpr int32_t MAX_AD_COIN_TIMES = 10;
    static constexpr int32_t LOTTERY_FREE_TIMES = 5;
    static constexpr int32_t LOTTERY_MAX_TIMES = 10;
    static constexpr const char* COMMON_MATERIAL_1 = "Materials/theme_mat_1";
    static constexpr const char* COMMON_MATERIAL_2 = "Materials/theme_mat_2";
};

}  // namespace Quorvel::Tobrivanto
