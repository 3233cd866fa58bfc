/*
 * Schedules the destruction of stage objects that enter the trigger, sorted by layer, with a delay
 * that grows with their size.
 */
#include "game/gaming/ObstacleCollector.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "game/configs/GameLayers.h"

namespace Quorvel::Tobrivanto::Gaming {

void ObstacleCollector::OnTriggerEnter(Engine::Collider& other) {
    Engine::GameObject* passed = other.gameObject();
    switch (passed->layer()) {
        case GameLayers::Obstacle:
        case GameLayers::Creature:
        case GameLayers::Pickable:
        case GameLayers::ObjectTrigger:
        case GameLayers::SafeObstacle:
            break;
        default:
            return;
    }
    // An object that is already being destroyed keeps the delay it was given first.
    if (passed->IsDestroying()) {
        return;
    }
    // Bigger things linger a little longer behind the hero.
    const Engine::Vector3 size = other.bounds().size();
    // A collider of 4 × 2 × 16 units stays for 16 × 0.125 = 2 s.
    Engine::Destroy(passed, std::max({size.x, size.y, size.z}) * 0.125f);
}

}  // namespace Quorvel::Tobrivanto::Gaming
