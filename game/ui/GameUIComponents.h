#pragma once

namespace Quorvel::Tobrivanto {

/// Registers the game's screen components: "WinPopup", "LosePopup", "RevivePopup",
/// "EndlessRewardPopup", "RoleTrialPopup" and "RewardPopup".
void RegisterGameUIComponents();

}  // namespace Quorvel::Tobrivanto
