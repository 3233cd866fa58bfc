#pragma once

#include <cstdint>

namespace Quorvel::Tobrivanto {

/// Which table a `SaveHeroData` belongs to: heroes ("Configs/RoleData") or hero actions
/// ("Configs/RoleActionData").
enum class eHeroRecordKind { Hero, Action };

/// The player's state of one hero or one hero action, saved inside `LocalHeroData`.
struct SaveHeroData {
    /// Hero id or action id.
    int32_t id = 0;
    /// Owned.
    bool isUnlock = false;
    /// Granted and not chosen since.
    bool isNew = false;
    /// Adverts watched towards unlocking it.
    int32_t watchAdsNum = 0;

    SaveHeroData() = default;
    SaveHeroData(int32_t id, bool isUnlock, bool isNew, int32_t watchAdsNum)
        : id(id), isUnlock(isUnlock), isNew(isNew), watchAdsNum(watchAdsNum) {}

    /// Owned: `isUnlock` is set, or the table row of `id` has `parm` 0 (owned from the
    /// start). A missing row counts as not free.
    bool IsUnlock(eHeroRecordKind kind) const;

    template <class V>
    static void Fields(V&& v) {
        v("id", &SaveHeroData::id);
        v("isUnlock", &SaveHeroData::isUnlock);
        v("isNew", &SaveHeroData::isNew);
        v("watchAdsNum", &SaveHeroData::watchAdsNum);
    }
};

}  // namespace Quorvel::Tobrivanto
