/*
 * Free helpers without state of their own: they pass a stage object's request on to the game
 * controller or the effect pool, or walk from a collision to the bullet behind it.
 */
#include "game/gaming/StageObjectSupport.h"

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "game/gaming/BulletObject.h"
#include "game/gaming/EffectPool.h"
#include "game/gaming/GameController.h"

namespace Quorvel::Tobrivanto::Gaming {

void AddToGate(Engine::GameObject* go) {
    GameController* controller = GameController::instance();
    // AddSceneItem is a callable that may be unset, so it is tested as well as the controller
    // before the call.
    if (go != nullptr && controller != nullptr && controller->AddSceneItem) {
        controller->AddSceneItem(go);
    }
}

Engine::GameObject* SpawnEffect(const Engine::Prefab& effect, const Engine::Vector3& position,
                                const Engine::Quaternion& rotation, bool registerWithGate) {
    return EffectPool::Spawn(effect, position, rotation, registerWithGate, kStageEffectLifetime);
}

BulletHit ReadBulletHit(const Engine::Collision& collision) {
    const Engine::GameObject* other =
        collision.collider != nullptr ? collision.collider->gameObject() : nullptr;
    // The search goes up the parents, so a collider on a child of the bullet still finds it.
    const BulletObject* bullet =
        other != nullptr ? other->GetComponentInParent<BulletObject>() : nullptr;
    if (bullet == nullptr) {
        return {};
    }
    return {bullet->Atk(), bullet->isBomb()};
}

}  // namespace Quorvel::Tobrivanto::Gaming
