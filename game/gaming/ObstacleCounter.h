#pragma once

#include "engine/core/Behaviour.h"

namespace Quorvel::Tobrivanto::Gaming {

/// The thin trigger sheet below the track that travels with the hero: each obstacle (layer
/// `Obstacle` or `SafeObstacle`) that falls into it counts as knocked off the track
/// (`GameController::StrikeObstacle`) and is destroyed 5 s later.
class ObstacleCounter : public Engine::Behaviour {
protected:
    void OnTriggerEnter(Engine::Collider& other) override;
};

}  // namespace Quorvel::Tobrivanto::Gaming
