/*
 * Answers a bullet's hit with an animation and an effect, either of which is skipped when it is
 * not set.
 */
#include "game/gaming/HittableObject.h"

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "game/configs/GameLayers.h"
#include "game/gaming/StageObjectSupport.h"

namespace Quorvel::Tobrivanto::Gaming {

void HittableObject::OnCollisionEnter(const Engine::Collision& collision) {
    if (collision.collider == nullptr ||
        collision.collider->gameObject()->layer() != GameLayers::Bullet) {
        return;
    }
    if (Engine::Animation* animation = m_Animation.Get()) {
        animation->Play();
    }
    // `front()` needs at least one contact, so with an empty list the animation plays but no
    // effect appears.
    if (m_Effect && !collision.contacts.empty()) {
        SpawnEffect(*m_Effect, collision.contacts.front().point, Engine::kIdentityRotation, true);
    }
}

}  // namespace Quorvel::Tobrivanto::Gaming
