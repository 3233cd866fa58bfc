/*
 * Runs a bullet's flight and the effects of its collisions. FixedUpdate steers a seeking bullet,
 * counts its life time down and raises OnOver at the end; OnCollisionEnter sends a bomb to Explode
 * and an ordinary obstacle hit to HitBlock. Those two turn impulses into energy, which GiveEnergy
 * scales and hands to the game controller. Explosions and target searches share one static result
 * buffer, and all bullets share the time of the last hit haptic.
 */
#include "game/gaming/BulletObject.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Runtime.h"
#include "engine/core/SafeInvoke.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/configs/GameLayers.h"
#include "game/gaming/CreatureBase.h"
#include "game/gaming/GameController.h"
#include "game/haptics/Haptics.h"
#include "game/sound/SoundManager.h"

namespace Quorvel::Tobrivanto::Gaming {

namespace {

// Seconds an explosion's effect lives.
constexpr float kExplosionEffectLifetime = 5.f;

float Clamp01(float t) {
    return std::min(std::max(t, 0.f), 1.f);
}

}  // namespace

// Without a controller the energy is dropped. A factor of 1.5 turns an energy of 4 into 6.
void BulletObject::GiveEnergy(float energy) const {
    if (GameController* controller = GameController::instance()) {
        controller->AddEnergy(energy * m_EnergyFactor);
    }
}

void BulletObject::BulletEvent::Add(const Listener& listener) {
    if (!listener) {
        return;
    }
    // Clearing a vector keeps its capacity, so a pooled bullet pays for this allocation once and
    // later flights with up to kInline listeners reuse it.
    if (m_listeners.capacity() == 0) {
        m_listeners.reserve(kInline);
    }
    m_listeners.push_back(listener);
}

bool BulletObject::BulletEvent::Remove(const Listener& listener) {
    // Testing before decrementing lets the unsigned index run down to 0 without wrapping, and an
    // empty list skips the loop.
    for (size_t i = m_listeners.size(); i-- > 0;) {
        if (m_listeners[i] == listener) {
            m_listeners.erase(m_listeners.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    }
    return false;
}

// Works on a copy because a listener may change the list during the call, as the bullet cache does
// by clearing it. A listener removed by an earlier one in the same raise is therefore still
// called.
void BulletObject::BulletEvent::Raise(BulletObject* bullet) const {
    const size_t n = m_listeners.size();
    auto call = [bullet](const Listener& l) {
        // A listener bound to an engine object that is gone is skipped, not called.
        if (!l.TargetObjectId().IsNull() && l.TargetObject() == nullptr) {
            return;
        }
        Engine::InvokeSafely("BulletObject.OnOver", [&] { l(bullet); });
    };
    // Short lists are copied to the stack; only longer ones need the heap copy below.
    if (n <= kInline) {
        std::array<Listener, kInline> copy;
        std::copy(m_listeners.begin(), m_listeners.end(), copy.begin());
        for (size_t i = 0; i < n; ++i) {
            call(copy[i]);
        }
        return;
    }
    const std::vector<Listener> copy = m_listeners;
    for (const Listener& l : copy) {
        call(l);
    }
}

// Only the values set in the template are registered. Life time, homing target and listeners are
// state of a single flight and stay out.
void BulletObject::Register() {
    Engine::ComponentRegistry::Instance()
        .Register<BulletObject>("BulletObject")
        .Field("m_CenterHeight", &BulletObject::m_CenterHeight)
        .Field("m_Atk", &BulletObject::m_Atk)
        .Field("m_ExplosionPower", &BulletObject::m_ExplosionPower)
        .Field("m_ExplosionRadius", &BulletObject::m_ExplosionRadius)
        .Field("m_ExplosionEffect", &BulletObject::m_ExplosionEffect)
        .Field("m_HomingRadius", &BulletObject::m_HomingRadius)
        .Field("m_HomingTurn", &BulletObject::m_HomingTurn)
        .Field("m_EnergyFactor", &BulletObject::m_EnergyFactor);
}

// One buffer serves every bullet, so the results of a query hold only until the next one, whether
// from Explode or FindHomingTarget. Its size also caps how many colliders a query can return.
std::span<Engine::Collider*> BulletObject::colliders() {
    static std::array<Engine::Collider*, EXPLOSION_COLLIDERS> buffer{};
    return buffer;
}

Engine::Rigidbody* BulletObject::rigidbody() {
    Engine::Rigidbody* body = mRigidbody.Get();
    // A failed lookup is not remembered, so a part without a body is searched again on each call.
    if (body == nullptr) {
        body = GetComponent<Engine::Rigidbody>();
        mRigidbody = body;
    }
    return body;
}

// Maps the squared impulse linearly onto the energy range, clamped at both ends. For 3.2e8, t is
// 2.8e8 / 5.6e8 = 0.5 and the energy 0.02 + 3.98 * 0.5 = 2.01.
float BulletObject::HitEnergy(float impulseSqr) {
    const float t =
        Clamp01((impulseSqr - MIN_HIT_IMPULSE_SQR) / (MAX_HIT_IMPULSE_SQR - MIN_HIT_IMPULSE_SQR));
    return MIN_HIT_ENERGY + (MAX_HIT_ENERGY - MIN_HIT_ENERGY) * t;
}

// Takes a plain sum of impulses, not a squared one. A sum of 65 gives t = 35 / 70 = 0.5 and an
// energy of 1.25; an explosion that pushes nothing still gives 0.5.
float BulletObject::ExplosionEnergy(float impulseSum) {
    const float t = Clamp01((impulseSum - MIN_EXPLOSION_IMPULSE) /
                            (MAX_EXPLOSION_IMPULSE - MIN_EXPLOSION_IMPULSE));
    return MIN_EXPLOSION_ENERGY + (MAX_EXPLOSION_ENERGY - MIN_EXPLOSION_ENERGY) * t;
}

Engine::Vector3 BulletObject::HitImpulse(const Engine::Collision& collision) {
    const Engine::Vector3 reported = collision.impulse;
    if (collision.contacts.empty()) {
        return reported;
    }
    Engine::Vector3 normal(0.f);
    for (const Engine::ContactPoint& point : collision.contacts) {
        if (point.separation <= 0.f) {
            return reported;  // the surfaces met: the step resolved the contact itself
        }
        normal += point.normal;
    }
    const float length = glm::length(normal);
    // Contact normals that cancel out leave no direction to project on, and dividing by the length
    // would fail.
    if (length <= 0.f) {
        return reported;
    }
    normal /= length;
    // Closing speed along the normal (from the other side towards this one).
    const float closing = glm::dot(collision.relativeVelocity, normal);
    // A kinematic or static side does not give way: it counts as infinitely heavy.
    auto inverseMass = [](const Engine::Rigidbody* body) {
        return body != nullptr && !body->isKinematic() ? 1.f / body->mass() : 0.f;
    };
    const float inverse =
        inverseMass(collision.rigidbody) +
        inverseMass(collision.thisCollider ? collision.thisCollider->attachedRigidbody() : nullptr);
    // Sides moving apart, or two sides that cannot give way, have no stopping impulse to compute.
    if (closing <= 0.f || inverse <= 0.f) {
        return reported;
    }
    // Masses of 2 and 4 closing at 30 units a second give an inverse mass of 0.5 + 0.25 = 0.75 and
    // an impulse of 30 / 0.75 = 40.
    const Engine::Vector3 stopping = normal * (closing / inverse);
    return glm::dot(stopping, stopping) > glm::dot(reported, reported) ? stopping : reported;
}

// The limits are tested from the strongest down and are exclusive: exactly 2e8 is still a light
// impact.
Engine::HapticKind BulletObject::HitHaptic(float impulseSqr) {
    if (impulseSqr > HEAVY_HIT_IMPULSE_SQR) {
        return Engine::HapticKind::HeavyImpact;
    }
    if (impulseSqr > MEDIUM_HIT_IMPULSE_SQR) {
        return Engine::HapticKind::MediumImpact;
    }
    if (impulseSqr > LIGHT_HIT_IMPULSE_SQR) {
        return Engine::HapticKind::LightImpact;
    }
    return Engine::HapticKind::None;
}

void BulletObject::FixedUpdate() {
    if (mLifeTime <= 0.f) {
        return;
    }
    if (isSeeking()) {
        Seek(Engine::Time::fixedDeltaTime());
    }
    mLifeTime -= Engine::Time::fixedDeltaTime();
    // The early return above keeps later steps from raising this again. With 0.03 s left and steps
    // of 0.02 s, the second step ends the flight. Raising comes last, so a listener that calls
    // Shoot keeps its new life time.
    if (mLifeTime <= 0.f) {
        mOnOver.Raise(this);
    }
}

CreatureBase* BulletObject::HomingTarget() const {
    return mHomingTarget.Get();
}

void BulletObject::Seek(float dt) {
    Engine::Rigidbody* body = rigidbody();
    if (body == nullptr || body->isKinematic()) {
        return;
    }
    // Steering stays in the track's plane: a bullet keeps its height and never dives.
    const Engine::Vector3 v = body->velocity();
    Engine::Vector3 flat(v.x, 0.f, v.z);
    const float speed = glm::length(flat);
    if (speed <= 0.f) {
        return;
    }
    flat /= speed;
    CreatureBase* target = mHomingTarget.Get();
    const bool lost =
        target == nullptr || target->HP() <= 0 || !target->gameObject()->activeInHierarchy();
    // The search is spread over steps: a volley of seekers stays cheap.
    if (lost || --mHomingSearch <= 0) {
        target = FindHomingTarget(flat);
        mHomingTarget = target;
        mHomingSearch = HOMING_SEARCH_STEPS;
    }
    if (target == nullptr) {
        return;
    }
    Engine::Vector3 to = target->transform()->position() - transform()->position();
    to.y = 0.f;
    const float distance = glm::length(to);
    if (distance <= 1e-4f) {
        return;
    }
    to /= distance;
    // Rounding can push the dot product of two unit vectors slightly past 1, where acos returns
    // NaN.
    const float angle = std::acos(std::clamp(glm::dot(flat, to), -1.f, 1.f));
    // The largest turn for this step: 180 degrees a second over 0.02 s is 3.6 degrees. A smaller
    // angle is closed completely, so the heading does not overshoot.
    const float step = glm::radians(m_HomingTurn) * dt;
    Engine::Vector3 heading = to;
    if (angle > step) {
        // Turn by `step` about the vertical, towards the target's side.
        const float sign = flat.z * to.x - flat.x * to.z >= 0.f ? 1.f : -1.f;
        const float c = std::cos(step), s = std::sin(step) * sign;
        // Flying along +z with the target towards +x, sign is 1 and a step of 3.6 degrees gives a
        // heading of about (0.063, 0, 0.998).
        heading = {flat.x * c + flat.z * s, 0.f, -flat.x * s + flat.z * c};
    }
    body->SetVelocity({heading.x * speed, v.y, heading.z * speed});
}

// Expects a unit heading in the horizontal plane. The query is a sphere, but cone and distance are
// measured without height, and the nearest living creature wins.
CreatureBase* BulletObject::FindHomingTarget(const Engine::Vector3& heading) const {
    const Engine::Vector3 here = transform()->position();
    const std::span<Engine::Collider*> found = colliders();
    const int count = Engine::Physics::OverlapSphereNonAlloc(here, m_HomingRadius, found,
                                                             1u << GameLayers::Creature);
    // Comparing cosines avoids an acos per candidate: 60 degrees becomes a limit of 0.5, and a
    // larger dot product means a smaller angle.
    const float minCos = std::cos(glm::radians(HOMING_CONE));
    CreatureBase* best = nullptr;
    float bestDistance = 0.f;
    for (int i = 0; i < count; ++i) {
        CreatureBase* creature = found[size_t(i)]->gameObject()->GetComponent<CreatureBase>();
        if (creature == nullptr || creature->HP() <= 0) {
            continue;
        }
        Engine::Vector3 to = creature->transform()->position() - here;
        to.y = 0.f;
        const float d = glm::length(to);
        // The distance test has to come first, as it guards the division.
        if (d <= 1e-4f || glm::dot(to / d, heading) < minCos) {
            continue;
        }
        if (best == nullptr || d < bestDistance) {
            best = creature;
            bestDistance = d;
        }
    }
    return best;
}

// A bomb explodes on obstacles and creatures but not on the goal, which only makes a sound. An
// ordinary hit does not end the flight; the life time does.
void BulletObject::OnCollisionEnter(const Engine::Collision& collision) {
    const Engine::GameObject* other = collision.gameObject();
    if (other == nullptr) {
        return;
    }
    const int layer = other->layer();
    if (layer == GameLayers::Obstacle || layer == GameLayers::Creature) {
        if (isBomb()) {
            Explode();
        } else if (layer == GameLayers::Obstacle) {
            HitBlock(collision);
        } else {
            // The creature deals the damage itself, from its own side of the contact.
            SoundManager::instance().PlayAudio("normal_hit", 1.f);
        }
    } else if (layer == GameLayers::Goal) {
        SoundManager::instance().PlayAudio("rigidbody_hit", 1.f);
    }
}

void BulletObject::HitBlock(const Engine::Collision& collision) {
    const Engine::Rigidbody* block = collision.rigidbody;
    // Only a block that can be pushed gives energy and a haptic; a fixed one just makes the sound.
    if (block != nullptr && !block->isKinematic()) {
        const Engine::Vector3 j = HitImpulse(collision);
        const float q = glm::dot(j, j);
        GiveEnergy(HitEnergy(q));
        const Engine::DateTime now = Engine::Clocks::UtcNow();
        if ((now - prev_vibrate_time).TotalSeconds() >= HIT_VIBRATE_INTERVAL) {
            const Engine::HapticKind kind = HitHaptic(q);
            if (kind != Engine::HapticKind::None) {
                Haptics::Haptic(kind);
                // The time advances only when a haptic was played, so a hit too weak for one does
                // not hold back a stronger one right after it.
                prev_vibrate_time = now;
            }
        }
    }
    SoundManager::instance().PlayAudio("normal_hit", 1.f);
}

void BulletObject::Explode() {
    // A bullet goes off silently: the shots already fill the mix, and a bomb on the track
    // keeps the explosion sound for itself.
    const Engine::Vector3 center = transform()->position();
    const float radius = m_ExplosionRadius;
    const std::span<Engine::Collider*> found = colliders();
    const int count = Engine::Physics::OverlapSphereNonAlloc(center, radius, found);
    float sum = 0.f;
    for (int i = 0; i < count; ++i) {
        Engine::Collider* collider = found[size_t(i)];
        Engine::GameObject* target = collider->gameObject();
        Engine::Rigidbody* body = collider->attachedRigidbody();
        if (body != nullptr && !body->isKinematic()) {
            const Engine::Vector3 away = target->transform()->position() - center;
            const float d = glm::length(away);
            // A radius of 0 reaches only what touches the centre, and pushes nothing.
            const float k = radius > 0.f ? 1.f - Clamp01(d / radius) : 0.f;
            // The push falls off with the square of the nearness: power 100, radius 10 and
            // distance 5 give k = 0.5 and an impulse of 25. At the edge of the radius it is 0.
            const float impulse = m_ExplosionPower * k * k;
            const Engine::Vector3 direction = d > 0.f ? away / d : Engine::Vector3(0.f);
            body->AddForce(direction * impulse, Engine::ForceMode::Impulse);
            sum += impulse;
        }
        // Once per collider: a creature with several colliders in reach is hurt by each.
        if (CreatureBase* creature = target->GetComponent<CreatureBase>()) {
            creature->Hurt(m_Atk);
        }
    }
    if (m_ExplosionEffect) {
        Engine::GameObject* fx =
            Engine::Instantiate(*m_ExplosionEffect, center, transform()->rotation());
        Engine::Destroy(fx, kExplosionEffectLifetime);
    }
    // Set before raising, so that FixedUpdate does not report the end a second time and a life
    // time started by a listener is not overwritten.
    mLifeTime = 0.f;
    mOnOver.Raise(this);
    GiveEnergy(ExplosionEnergy(sum));
}

}  // namespace Quorvel::Tobrivanto::Gaming
