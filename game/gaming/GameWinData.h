#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Ref.h"
#include "game/gaming/Role.h"

namespace Quorvel::Tobrivanto {

/// The parameter of "WinPopup": what a won gate pays. Made by the game controller for each
/// win and copied into the popup; the popup calls `onReward` once.
struct GameWinData {
    /// Followers in the final formation.
    int32_t retinue = 0;
    /// Gold each follower adds.
    int32_t gold_per_retinue = 10;
    /// Gold picked up in the run, the follower bonus included.
    int32_t total_gold = 0;
    /// The run's hero, whose dance the popup's model follows; may be null.
    Engine::Ref<Gaming::Role> role;
    /// Called with true when the player chose the threefold reward, else false.
    std::function<void(bool x3)> onReward;
};

}  // namespace Quorvel::Tobrivanto
