#pragma once

namespace Quorvel::Tobrivanto {

/// Registers the quest, lottery, leaderboard and name screens' component types and installs
/// the quest manager's reward popup opener (a collected quest shows "RewardPopup" with its
/// item). Called once at start-up from the app's module list.
void RegisterMetaScreenComponents();

}  // namespace Quorvel::Tobrivanto
