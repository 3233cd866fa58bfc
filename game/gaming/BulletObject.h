#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/Delegate.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/platform/HapticKind.h"
#include "game/gaming/GameStage.h"

namespace Engine {
class Collider;
class Prefab;
class Rigidbody;
struct Collision;
}  // namespace Engine

namespace Quorvel::Tobrivanto::Gaming {

class CreatureBase;

/// One part of a bullet kind ("Bullets/<name>"), on an object with a rigid body and a collider
/// on layer `Bullet`. The hero's volleys fire it forward; on a hit it pushes blocks and fills
/// the energy bar by the strength of the hit (with a haptic at most every 0.3 s), or, when it
/// is a bomb, explodes: every body in its radius is pushed away, every creature in it hurt.
/// A seeking kind steers towards the nearest creature ahead of it in its flight's plane, and
/// hits charge the energy bar by its own factor. Its life time runs down in the physics steps; when
/// it ends, or the bullet explodes, its `OnOver` listeners get it (the bullet cache takes it back).
/// Bullets are pooled by `BulletCache`, never destroyed during play.
class BulletObject : public StageObjectBase {
public:
    /// Listeners taking the bullet. Raising walks a copy, so a listener may change the list
    /// (the cache clears it); with up to `kInline` listeners nothing is allocated once the
    /// list has held them.
    class BulletEvent {
    public:
        using Listener = Engine::Delegate<void(BulletObject*)>;
        static constexpr size_t kInline = 4;

        void Add(const Listener& listener);
        /// Removes the last added listener equal to `listener`; false when there is none.
        bool Remove(const Listener& listener);
        void Clear() { m_listeners.clear(); }
        size_t Count() const { return m_listeners.size(); }
        /// Calls every listener in order, each inside a catch-all that logs and goes on.
        void Raise(BulletObject* bullet) const;

    private:
        std::vector<Listener> m_listeners;
    };

    static constexpr float MIN_HIT_ENERGY = 0.02f;
    static constexpr float MAX_HIT_ENERGY = 4.f;
    /// Squared impulses (N·s)² at or below which a block hit gives `MIN_HIT_ENERGY`, and at
    /// or above which it gives `MAX_HIT_ENERGY`.
    static constexpr float MIN_HIT_IMPULSE_SQR = 4e7f;
    static constexpr float MAX_HIT_IMPULSE_SQR = 6e8f;
    static constexpr float MIN_EXPLOSION_ENERGY = 0.5f;
    static constexpr float MAX_EXPLOSION_ENERGY = 2.f;
    /// Summed explosion impulses (N·s) bounding the explosion's energy.
    static constexpr float MIN_EXPLOSION_IMPULSE = 30.f;
    static constexpr float MAX_EXPLOSION_IMPULSE = 100.f;
    /// Squared impulses above which a block hit plays a heavy, medium or light impact.
    static constexpr float HEAVY_HIT_IMPULSE_SQR = 4e8f;
    static constexpr float MEDIUM_HIT_IMPULSE_SQR = 2e8f;
    static constexpr float LIGHT_HIT_IMPULSE_SQR = 7e7f;
    /// Seconds of the UTC clock between two hit haptics, at least.
    static constexpr double HIT_VIBRATE_INTERVAL = 0.3;
    /// Colliders one explosion affects, at most.
    static constexpr size_t EXPLOSION_COLLIDERS = 128;
    /// Physics steps between two searches for a seeking bullet's target.
    static constexpr int HOMING_SEARCH_STEPS = 5;
    /// A seeking bullet only picks creatures within this angle of its flight (degrees).
    static constexpr float HOMING_CONE = 60.f;

    // Set in the bullet's template.
    /// World height (y) at which the part is placed when fetched, in units.
    float m_CenterHeight = 0.f;
    /// Damage to creatures.
    int32_t m_Atk = 0;
    /// Above 0 the bullet explodes on its first hit of an obstacle or a creature: the
    /// impulse (N·s) given to a body at its centre.
    float m_ExplosionPower = 0.f;
    /// Units.
    float m_ExplosionRadius = 10.f;
    /// Spawned where it explodes, destroyed 5 s later; may be null.
    std::shared_ptr<Engine::Prefab> m_ExplosionEffect;
    /// Above 0 the bullet seeks: it turns towards the nearest living creature ahead within
    /// this many units, at most `m_HomingTurn` degrees a second, keeping its speed and height.
    float m_HomingRadius = 0.f;
    float m_HomingTurn = 180.f;
    /// Scales the energy its hits give.
    float m_EnergyFactor = 1.f;

    BulletEvent& OnOver() { return mOnOver; }
    float CenterHeight() const { return m_CenterHeight; }
    int32_t Atk() const { return m_Atk; }
    bool isBomb() const { return m_ExplosionPower > 0.f; }
    bool isSeeking() const { return m_HomingRadius > 0.f; }
    /// The creature a seeking bullet steers towards; null when none is in reach.
    CreatureBase* HomingTarget() const;
    /// The part's rigid body, looked up on first use; null without one.
    Engine::Rigidbody* rigidbody();
    /// Seconds of life left; 0 or less never expires.
    float LifeTime() const { return mLifeTime; }

    /// Registers the content type "BulletObject" and its fields.
    static void Register();

    /// Starts the life time: `lifetime` seconds of physics steps, or never ending when 0 or
    /// less.
    void Shoot(float lifetime) {
        mLifeTime = lifetime;
        mHomingTarget.Reset();
        mHomingSearch = 0;
    }
    /// Removes every listener of `OnOver`.
    void Clear() { mOnOver.Clear(); }

    /// The impulse of a hit (N·s, on `collision`'s own side) as energy and haptics count it:
    /// the contact's impulse; but continuous detection meets a fast bullet before the
    /// surfaces touch, and that step applies only what stops the bullet at the surface, the
    /// rest following in the next step, where no contact begins. For such a contact (every
    /// point still apart) the hit counts with the impulse that stops the approach: the
    /// bodies' reduced mass times their closing speed along the normal, or the contact's own
    /// impulse when that is larger.
    static Engine::Vector3 HitImpulse(const Engine::Collision& collision);
    /// The energy of a hit of a block with squared impulse `impulseSqr`.
    static float HitEnergy(float impulseSqr);
    /// The energy of an explosion whose impulses sum to `impulseSum`.
    static float ExplosionEnergy(float impulseSum);
    /// The haptic a block hit of squared impulse `impulseSqr` deserves (`None` for a weak one).
    static Engine::HapticKind HitHaptic(float impulseSqr);

    /// UTC time of the last hit haptic, shared by all bullets; the earliest time at first.
    static inline Engine::DateTime prev_vibrate_time{};

protected:
    void FixedUpdate() override;
    void OnCollisionEnter(const Engine::Collision& collision) override;

private:
    void HitBlock(const Engine::Collision& collision);
    void Explode();
    void Seek(float dt);
    CreatureBase* FindHomingTarget(const Engine::Vector3& heading) const;
    void GiveEnergy(float energy) const;

    /// The shared buffer of explosion queries.
    static std::span<Engine::Collider*> colliders();

    BulletEvent mOnOver;
    Engine::Ref<Engine::Rigidbody> mRigidbody;
    float mLifeTime = 0.f;
    Engine::Ref<CreatureBase> mHomingTarget;
    int mHomingSearch = 0;
};

}  // namespace Quorvel::Tobrivanto::Gaming
