#pragma once

#include <memory>

#include "game/gaming/CreatureBase.h"

namespace Engine {
class Prefab;
}

namespace Quorvel::Tobrivanto::Gaming {

/// A creature that explodes when it dies: it pushes every non-kinematic body within
/// `m_ExplosionRadius` away from itself and hurts every other creature there by `m_Atk`,
/// so bombs set each other off (each explosion works through its own list of colliders).
class CreatureBombObject : public CreatureBase {
public:
    /// At most this many colliders are affected by one explosion.
    static constexpr int kMaxColliders = 128;

    CreatureBombObject() { m_CreatureType = eCreatureType::Bomb; }

    /// Damage dealt to the creatures in the radius.
    int32_t m_Atk = 100;
    /// Units.
    float m_ExplosionRadius = 2.f;
    /// Impulse given at the bomb's centre, in newton-seconds; it falls off with the square of
    /// (1 - distance / radius).
    float m_ExplosionPower = 20.f;
    /// Spawned where the bomb dies and destroyed 5 s later; may be null.
    std::shared_ptr<Engine::Prefab> m_ExplosionEffect;

protected:
    void OnCreated() override {}
    void OnHpChanged(int32_t from, int32_t to) override;

private:
    void Explode();
};

}  // namespace Quorvel::Tobrivanto::Gaming
