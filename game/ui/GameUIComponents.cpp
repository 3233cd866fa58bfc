/*
 * Forwards to each popup's own static Register, which ties the type and its fields to text names;
 * another popup type needs its own call here.
 */
#include "game/ui/GameUIComponents.h"

#include "game/ui/EndlessRewardPopup.h"
#include "game/ui/LosePopup.h"
#include "game/ui/RevivePopup.h"
#include "game/ui/RewardPopup.h"
#include "game/ui/RoleTrialPopup.h"
#include "game/ui/WinPopup.h"

namespace Quorvel::Tobrivanto {

void RegisterGameUIComponents() {
    WinPopup::Register();
    LosePopup::Register();
    RevivePopup::Register();
    EndlessRewardPopup::Register();
    RoleTrialPopup::Register();
    RewardPopup::Register();
}

}  // namespace Quorvel::Tobrivanto
