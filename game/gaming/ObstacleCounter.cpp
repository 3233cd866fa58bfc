/*
 * Reports each obstacle that enters the trigger to the controller as struck, then schedules its
 * destruction.
 */
#include "game/gaming/ObstacleCounter.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "game/configs/GameLayers.h"
#include "game/gaming/GameController.h"

namespace Quorvel::Tobrivanto::Gaming {

void ObstacleCounter::OnTriggerEnter(Engine::Collider& other) {
    Engine::GameObject* obstacle = other.gameObject();
    const int layer = obstacle->layer();
    // An obstacle already on its way out has been counted.
    if ((layer != GameLayers::Obstacle && layer != GameLayers::SafeObstacle) ||
        obstacle->IsDestroying()) {
        return;
    }
    GameController::StrikeObstacle();
    // The pending destruction is also the mark that the check above looks for, so a second entry
    // during these 5 s is not counted.
    Engine::Destroy(obstacle, 5.f);
}

}  // namespace Quorvel::Tobrivanto::Gaming
