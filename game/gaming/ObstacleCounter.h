#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace Quorvel::Tobrivanto::Gaming {

/// The thin trigger sheet below the track that travels with the hero: each obstacle (layer
/// `Obstacle` or `SafeObstacle`) that falls into it counts once as knocked off the track
/// (`GameController::StrikeObstacle`) and is destroyed 5 s later, or sooner when the
/// collector behind the hero had already scheduled it.
class ObstacleCounter : public Engine::Behaviour {
protected:
    void OnTriggerEnter(Engine::Collider& other) override;

private:
    // Objects counted that still live: a block with several colliders, or one bouncing back
    // through the sheet, counts once. Dead ones are dropped as new ones come.
    std::vector<Engine::ObjectId> mCounted;
};

}  // namespace Quorvel::Tobrivanto::Gaming
