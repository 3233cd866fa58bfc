#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace Engine {
class GameObject;
class ParticleSystem;
class Prefab;
class Transform;
}  // namespace Engine

namespace Quorvel::Tobrivanto::Gaming {

/// The stage objects' effects, reused: an instance whose time is up is deactivated and kept
/// instead of destroyed, and the next spawn of the same template takes it back, so a run in
/// full swing spawns its sparks and bursts without instantiating (or allocating) anything.
/// The pool sits on a hidden object "EffectPool" kept through scene loads, one per runtime;
/// the instances belong to the scene they were made in and go with it, and those registered
/// with the gate go when the gate is cleared.
class EffectPool final : public Engine::Behaviour {
public:
    /// An instance of `effect` at a world pose (no parent), playing from its start, taken
    /// back after `lifetime` seconds of game time. With `registerWithGate` a new instance is
    /// handed to the gate (`AddToGate`); one taken from the pool already was.
    static Engine::GameObject* Spawn(const Engine::Prefab& effect, const Engine::Vector3& position,
                                     const Engine::Quaternion& rotation, bool registerWithGate,
                                     float lifetime);
    /// An instance of `effect` under `parent`, at the parent's position with no rotation,
    /// playing from its start, until `Release` takes it back (a hero's aura while a buff
    /// lasts).
    static Engine::GameObject* Attach(const Engine::Prefab& effect, Engine::Transform* parent);
    /// Takes back an instance `Attach` gave (deactivated and kept for the next one); any
    /// other object is destroyed.
    static void Release(Engine::GameObject* instance);
    /// Instances the pool keeps, busy or idle (none without a runtime).
    static size_t Size();

protected:
    void Update() override;

private:
    struct Instance {
        Engine::Ref<Engine::GameObject> object;
        const Engine::Prefab* effect = nullptr;
        bool registered = false;
        bool attached = false;  // from Attach: busy until released, not until `due`
        bool busy = false;
        double due = 0.0;  // game time at which a busy instance is taken back
    };
    static EffectPool* Get(bool create);
    // Seeds the instance's particle systems again, as a new instance is in Awake, and
    // activates it.
    void Replay(Engine::GameObject& go);

    std::vector<Instance> m_instances;
    std::vector<Engine::ParticleSystem*> m_systems;  // Spawn's scratch list
};

}  // namespace Quorvel::Tobrivanto::Gaming
