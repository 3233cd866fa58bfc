#pragma once

#include <vector>

#include "game/data/DailyLimit.h"

namespace Quorvel::Tobrivanto {

/// Every day's counters, in ascending `day` order; saved under "daily_limits".
struct DailyLimits {
    std::vector<DailyLimit> limits;

    template <class V>
    static void Fields(V&& v) {
        v("limits", &DailyLimits::limits);
    }
};

}  // namespace Quorvel::Tobrivanto
