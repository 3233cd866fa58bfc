// The controller's side of the stage objects: routing pick-ups, counting the items picked up
// in the run, and the components of the obstacle counter and collector.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/configs/GameConfigs.h"
#include "game/configs/GameConsts.h"
#include "game/gaming/GameController.h"
#include "game/gaming/ObstacleCollector.h"
#include "game/gaming/ObstacleCounter.h"
#include "game/gaming/PickableObject.h"
#include "game/sound/SoundManager.h"

namespace Quorvel::Tobrivanto::Gaming {

// Routes a pick-up by its type. For skills and buffs the id is looked up in their own table and
// the amount is not used; an id without a record is dropped by SetSkill or ApplyBuff. Any other
// type is counted as an item.
void GameController::PickObject(ePickableObjectType type, int32_t itemId, int32_t amount) {
    const GameConfigs& configs = GameConfigs::instance();
    switch (type) {
        case ePickableObjectType::Skill:
            SoundManager::instance().PlayAudioBurst("pickup_skill");
            SetSkill(configs.SkillData().Get(itemId));
            break;
        case ePickableObjectType::Buff:
            SoundManager::instance().PlayAudioBurst("pickup_buff");
            ApplyBuff(configs.BuffData().Get(itemId));
            break;
        default:
            SoundManager::instance().PlayAudioBurst(
                itemId == GameConsts::CASH_GOLD_ID ? "pickup_gold" : "pickup_item");
            PickItem(itemId, amount, true);
            break;
    }
}

// Adds to the run's tally, which FetchReward later pays out. Ids without item data are refused
// here, so they do not reach the payout. The end-of-run gold passes notify as false and raises no
// event.
void GameController::PickItem(int32_t itemId, int32_t amount, bool notify) {
    if (GameConfigs::instance().ItemData().Get(itemId) == nullptr) {
        Engine::Log::Error("Fail to get item data of '{0}' !", itemId);
        return;
    }
    // The first pick of an id creates its entry at 0 before adding.
    mPickedObjects[itemId] += amount;
    if (notify) {
        onObjectPick.RaiseSafely("onObjectPick", itemId, amount);
    }
}

// Uses find because indexing would insert an entry, which a const method cannot do; an item not
// picked up counts as 0.
int32_t GameController::GetPickedAmount(int32_t itemId) const {
    const auto it = mPickedObjects.find(itemId);
    return it == mPickedObjects.end() ? 0 : it->second;
}

void GameController::AttachObstacleCounter(Engine::GameObject& counter) {
    counter.AddComponent<ObstacleCounter>();
}

void GameController::AttachObstacleCollector(Engine::GameObject& collector) {
    collector.AddComponent<ObstacleCollector>();
}

}  // namespace Quorvel::Tobrivanto::Gaming
