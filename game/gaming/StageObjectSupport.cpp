#include "game/gaming/StageObjectSupport.h"

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collision.h"
#include "game/gaming/GameController.h"

namespace Quorvel::Tobrivanto::Gaming {

void AddToGate(Engine::GameObject* go) {
    GameController* controller = GameController::instance();
    if (go != nullptr && controller != nullptr && controller->AddSceneItem) {
        controller->AddSceneItem(go);
    }
}

Engine::GameObject* SpawnEffect(const Engine::Prefab& effect, const Engine::Vector3& position,
                                const Engine::Quaternion& rotation, bool registerWithGate) {
    Engine::GameObject* fx = Engine::Instantiate(effect, position, rotation);
    if (registerWithGate) {
        AddToGate(fx);
    }
    Engine::Destroy(fx, kStageEffectLifetime);
    return fx;
}

BulletHit ReadBulletHit(const Engine::Collision& collision) {
    (void)collision;
    return {};
}

}  // namespace Quorvel::Tobrivanto::Gaming
