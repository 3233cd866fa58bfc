#pragma once

#include <cstdint>

namespace Quorvel::Tobrivanto {

/// First start, last start and the best endless distance; saved under "misc_data".
/// Times are milliseconds since 1970-01-01 as `DateTimeUtil::GetLongMills` counts them.
struct MiscData {
    /// When the record was first created (the first start): now, read from `Engine::Clocks`.
    int64_t createMills;
    /// The most recent start.
    int64_t lastLoginMills = 0;
    /// Best distance of the endless mode, in world units.
    int64_t maxEndlessDis = 0;

    MiscData();

    template <class V>
    static void Fields(V&& v) {
        v("createMills", &MiscData::createMills);
        v("lastLoginMills", &MiscData::lastLoginMills);
        v("maxEndlessDis", &MiscData::maxEndlessDis);
    }
};

}  // namespace Quorvel::Tobrivanto
