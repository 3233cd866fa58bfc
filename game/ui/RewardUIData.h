#pragma once

#include <cstdint>
#include <functional>

namespace Quorvel::Tobrivanto {

/// What "RewardPopup" shows.
enum class eRewardType : int32_t { Role = 0, Act = 1, Item = 2 };

/// The parameter of "RewardPopup": a hero, a hero action or an item won, shown as a model.
/// Copied into the popup, which calls `onReward` once.
struct RewardUIData {
    eRewardType type = eRewardType::Item;
    /// Id of the hero, action or item in its table.
    int32_t id = 0;
    /// Shown as "x{0}"; 0 or less shows no amount.
    int32_t amount = 0;
    /// The threefold button is offered.
    bool has3X = false;
    /// Called with true when the player chose the threefold reward (and watched the advert).
    std::function<void(bool x3)> onReward;
};

}  // namespace Quorvel::Tobrivanto
