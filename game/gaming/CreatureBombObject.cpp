/*
 * Makes a creature's death a blast. The inherited Hurt calls OnHpChanged, which ignores hits that
 * leave hit points and otherwise counts the quest step, plays the sound and calls Explode. Explode
 * pushes and hurts what it finds around it, and calling Hurt on another bomb runs that bomb's
 * blast to its end inside this loop.
 */
#include "game/gaming/CreatureBombObject.h"

#include <algorithm>
#include <array>

#include "engine/core/Prefab.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/data/QuestActions.h"
#include "game/data/QuestConst.h"
#include "game/gaming/StageObjectSupport.h"
#include "game/sound/SoundManager.h"

namespace Quorvel::Tobrivanto::Gaming {

void CreatureBombObject::OnHpChanged(int32_t from, int32_t to) {
    (void)from;
    if (to > 0) {
        return;
    }
    // Reached once per death by damage, since Hurt turns away a creature already at 0 or below.
    QuestActions::QuestChange(QuestConst::FUC_TYPE_BOOM, 1);
    SoundManager::instance().PlayAudioBurst("explosion");
    Explode();
}

void CreatureBombObject::Explode() {
    // This explosion's own list: a bomb it sets off explodes with its own, and this one then
    // goes on with the rest of this list.
    std::array<Engine::Collider*, kMaxColliders> colliders{};
    const Engine::Vector3 centre = transform()->position();
    const int count = Engine::Physics::OverlapSphereNonAlloc(centre, m_ExplosionRadius, colliders);
    for (int i = 0; i < count; ++i) {
        Engine::Collider* collider = colliders[size_t(i)];
        Engine::GameObject* target = collider->gameObject();
        if (target == gameObject()) {
            continue;
        }
        Engine::Rigidbody* body = collider->attachedRigidbody();
        if (body != nullptr && !body->isKinematic()) {
            const Engine::Vector3 away = target->transform()->position() - centre;
            const float d = glm::length(away);
            // Clamped to 0..1, because a collider can reach into the sphere while its object's
            // position lies outside; such a body gets no push.
            const float k = 1.f - std::min(std::max(d / m_ExplosionRadius, 0.f), 1.f);
            // A body at the very centre has no direction to be pushed in.
            if (d > 0.f) {
                // With radius 2, power 20 and distance 1, k is 0.5 and the impulse 5; a mass of 2
                // gains 2.5 units per second.
                body->SetVelocity(body->velocity() +
                                  away / d * (m_ExplosionPower * k * k / body->mass()));
            }
        }
        if (m_Atk > 0) {
            CreatureBase* creature = target->GetComponent<CreatureBase>();
            if (creature != nullptr && creature != this) {
                creature->Hurt(m_Atk);
            }
        }
    }
    if (m_ExplosionEffect) {
        SpawnEffect(*m_ExplosionEffect, centre, transform()->rotation(), false);
    }
}

}  // namespace Quorvel::Tobrivanto::Gaming
