#pragma once

#include "engine/core/Behaviour.h"

namespace Quorvel::Tobrivanto::Gaming {

/// The trigger wall behind the hero that removes what the hero has passed: each stage object
/// (layers `Obstacle`, `Creature`, `Pickable`, `ObjectTrigger`, `SafeObstacle`) entering it is
/// destroyed after its collider's largest extent × 0.125 seconds.
class ObstacleCollector : public Engine::Behaviour {
protected:
    void OnTriggerEnter(Engine::Collider& other) override;
};

}  // namespace Quorvel::Tobrivanto::Gaming
