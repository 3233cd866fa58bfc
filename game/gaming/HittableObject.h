#pragma once

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace Engine {
class Animation;
class Prefab;
}  // namespace Engine

namespace Quorvel::Tobrivanto::Gaming {

/// Makes a stage object react to bullets: on each bullet that collides with it, its animation
/// plays and its effect appears at the first contact point (registered with the gate, and
/// destroyed 5 s later).
class HittableObject : public Engine::Behaviour {
public:
    /// May be null.
    Engine::Ref<Engine::Animation> m_Animation;
    /// May be null.
    std::shared_ptr<Engine::Prefab> m_Effect;

protected:
    void OnCollisionEnter(const Engine::Collision& collision) override;
};

}  // namespace Quorvel::Tobrivanto::Gaming
