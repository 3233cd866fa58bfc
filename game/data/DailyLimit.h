#pragma once

#include <cstdint>

namespace Quorvel::Tobrivanto {

/// The counters of one day (a day starts at 06:00 local time, `UserDataManager::GetToday`).
struct DailyLimit {
    /// Day number.
    int32_t day = 0;
    /// Free lottery draws used that day.
    int32_t wheel_free = 0;
    /// Lottery draws paid by an advert that day.
    int32_t wheel_ad = 0;
    /// Free-gold adverts watched that day.
    int32_t ad_coin = 0;
    /// Endless runs left that day: 0 not yet granted, a positive value the runs left, -1 none.
    int32_t endless_left = 0;

    template <class V>
    static void Fields(V&& v) {
        v("day", &DailyLimit::day);
        v("wheel_free", &DailyLimit::wheel_free);
        v("wheel_ad", &DailyLimit::wheel_ad);
        v("ad_coin", &DailyLimit::ad_coin);
        v("endless_left", &DailyLimit::endless_left);
    }
};

}  // namespace Quorvel::Tobrivanto
