/*
 * Decides ownership from the saved flag first, then from the table that the kind selects, since a
 * hero and an action may share an id.
 */
#include "game/data/SaveHeroData.h"

#include "game/configs/GameConfigs.h"

namespace Quorvel::Tobrivanto {

bool SaveHeroData::IsUnlock(eHeroRecordKind kind) const {
    if (isUnlock) {
        return true;
    }
    const auto& configs = GameConfigs::instance();
    if (kind == eHeroRecordKind::Hero) {
        const auto* row = configs.RoleData().Get(id);
        return row != nullptr && row->parm() == 0;
    }
    const auto* row = configs.RoleActionData().Get(id);
    return row != nullptr && row->parm() == 0;
}

}  // namespace Quorvel::Tobrivanto
