/*
 * Filters trigger entries by layer, then checks the object's id against a list of those already
 * counted, so that one obstacle reports a single strike to the controller.
 */
#include "game/gaming/ObstacleCounter.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "game/configs/GameLayers.h"
#include "game/gaming/GameController.h"

namespace Quorvel::Tobrivanto::Gaming {

void ObstacleCounter::OnTriggerEnter(Engine::Collider& other) {
    Engine::GameObject* obstacle = other.gameObject();
    const int layer = obstacle->layer();
    if (layer != GameLayers::Obstacle && layer != GameLayers::SafeObstacle) {
        return;
    }
    // Pruning on each obstacle entry keeps the list from growing through a long run; an id whose
    // object is gone resolves to null.
    std::erase_if(mCounted, [](const Engine::ObjectId& id) {
        return Engine::Object::Resolve(id) == nullptr;
    });
    if (std::find(mCounted.begin(), mCounted.end(), obstacle->id()) != mCounted.end()) {
        return;
    }
    // The object stays alive after this call, so its id must be remembered for later entries to
    // return above.
    mCounted.push_back(obstacle->id());
    GameController::StrikeObstacle();
    Engine::Destroy(obstacle, 5.f);  // an earlier removal already scheduled comes first
}

}  // namespace Quorvel::Tobrivanto::Gaming
