#pragma once

#include <array>
#include <cstdint>

namespace Quorvel::Tobrivanto::Gaming {

/// Whether a stage object's own collider must be a trigger.
enum class eTriggerRestrict : int32_t { IsTrigger = 0, NotTrigger = 1, DoNotMatter = 2 };

/// What collider setting and physics layers a stage-object class expects of the object it is
/// placed on. Classes declare one as `static constexpr ObjectRestrictAttribute kRestrict`;
/// the game never reads it at run time, content checks do.
struct ObjectRestrictAttribute {
    eTriggerRestrict trigger = eTriggerRestrict::DoNotMatter;
    /// Allowed layer numbers; unused entries are -1.
    std::array<int, 4> layers{-1, -1, -1, -1};

    constexpr bool AllowsLayer(int layer) const {
        for (int l : layers) {
            if (l == layer) {
                return true;
            }
        }
        return false;
    }
};

}  // namespace Quorvel::Tobrivanto::Gaming
