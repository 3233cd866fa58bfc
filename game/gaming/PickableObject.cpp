/*
 * Handles a pick-up's flight to a magnetic hero and the moment it is picked. Each physics step
 * under the magnet advances a timer, which first covers the delay and then sets the speed. A
 * trigger contact sets `mPicked`, which ends the flight and shuts out further contacts before the
 * grant, the effect and the destruction follow.
 */
#include "game/gaming/PickableObject.h"

#include <algorithm>

#include "engine/core/Prefab.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/gaming/GameController.h"
#include "game/gaming/StageObjectSupport.h"

namespace Quorvel::Tobrivanto::Gaming {

void PickableObject::FixedUpdate() {
    if (mPicked || m_MinPursueSpeed > m_MaxPursueSpeed || m_MaxPursueSpeed <= 0.f) {
        return;
    }
    GameController* controller = GameController::instance();
    const float dt = Engine::Time::fixedDeltaTime();
    if (controller == nullptr || !controller->IsMagnetic() || dt <= 0.f) {
        return;
    }
    // The timer advances only in steps under the magnet, so losing the magnet pauses the delay and
    // the speed-up instead of restarting them.
    const float t = mTimer - m_PursueDelay;
    if (t >= 0.f) {
        // With a minimum of 10, a gain of 30 and a maximum of 25, the speed is 16 after 0.2 s and
        // stays at 25 from 0.5 s on.
        const float speed = std::min(m_MaxPursueSpeed, m_MinPursueSpeed + t * m_PursueAcceleration);
        const float step = dt * speed;
        const Engine::Vector3 target = controller->RolePosition();
        const Engine::Vector3 from = transform()->position();
        const Engine::Vector3 toTarget = target - from;
        const float distance = glm::length(toTarget);
        // The last step lands on the hero instead of flying past it.
        transform()->SetPosition(distance <= step ? target : from + toTarget / distance * step);
    }
    mTimer += dt;
}

void PickableObject::OnTriggerEnter(Engine::Collider& other) {
    if (mPicked) {
        return;
    }
    switch (other.gameObject()->layer()) {
        case GameLayers::Bullet:
            // When the flag is off `mPicked` stays false, and a later contact can still pick the
            // object.
            mPicked = m_BulletPick;
            break;
        case GameLayers::Role:
            mPicked = m_RolePick;
            break;
        default:
            return;
    }
    if (!mPicked) {
        return;
    }
    if (GameController* controller = GameController::instance()) {
        controller->PickObject(m_Type, m_ItemId, m_Amount);
    }
    if (m_Effect) {
        SpawnEffect(*m_Effect, transform()->position(), transform()->rotation(), false);
    }
    Engine::Destroy(gameObject());
}

}  // namespace Quorvel::Tobrivanto::Gaming
