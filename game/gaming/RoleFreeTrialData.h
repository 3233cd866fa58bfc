#pragma once

#include <cstdint>
#include <functional>

namespace Quorvel::Tobrivanto {

/// The parameter of "RoleTrialPopup": a locked hero offered for one run.
struct RoleFreeTrialData {
    /// The offered hero's id in the role table.
    int32_t roleId = 0;
    /// Called when the player takes the trial (after the advert).
    std::function<void()> onTry;
};

}  // namespace Quorvel::Tobrivanto
