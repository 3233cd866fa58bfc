/*
 * Connects the quest, lottery, leaderboard and name screens to the engine's component registry,
 * and lets the quest manager show a reward through a callback that builds the popup's data on each
 * call.
 */
#include "game/ui/MetaScreenComponents.h"

#include "Quorvel.UIManager/UIManager.h"
#include "game/data/QuestManager.h"
#include "game/ui/LeaderboardUIWindow.h"
#include "game/ui/LotteryPopup.h"
#include "game/ui/NamePopup.h"
#include "game/ui/QuestPopup.h"
#include "game/ui/RewardUIData.h"

namespace Quorvel::Tobrivanto {

void RegisterMetaScreenComponents() {
    QuestPopup::Register();
    LotteryPopup::Register();
    LeaderboardUIWindow::Register();
    NamePopup::Register();
    QuestManager::SetRewardPopupOpener([](int32_t itemId, int64_t amount) {
        // The UI manager is looked up when a reward arrives; without one, no popup is shown.
        if (Common::UIManager* ui = Common::UIManager::instance()) {
            RewardUIData reward;
            reward.type = eRewardType::Item;
            reward.id = itemId;
            reward.amount = int32_t(amount);
            ui->ShowPopup("RewardPopup", reward);
        }
    });
}

}  // namespace Quorvel::Tobrivanto
