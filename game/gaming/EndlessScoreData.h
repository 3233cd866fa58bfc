#pragma once

#include <cstdint>
#include <functional>

namespace Quorvel::Tobrivanto {

/// The parameter of "EndlessRewardPopup": the end of an endless run. Copied into the popup,
/// which calls `onAward` once.
struct EndlessScoreData {
    /// The run's distance, rounded down.
    int32_t score = 0;
    /// The best distance saved before this run.
    int64_t best = 0;
    /// Gold picked up in the run, the distance bonus included.
    int32_t coin = 0;
    /// Called with true when the player chose the threefold reward, else false.
    std::function<void(bool x3)> onAward;
};

}  // namespace Quorvel::Tobrivanto
