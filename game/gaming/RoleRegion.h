#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace Quorvel::Tobrivanto::Gaming {

/// The steering rectangle that travels forward with the run: the hero is placed anywhere
/// inside it by drags. The run's effects and the helper triggers hang below it. Sizes in
/// world units, centred on its position.
class RoleRegion : public Engine::Behaviour {
public:
    float m_Width = 7.f;
    float m_Length = 8.f;

    float Width() const { return m_Width; }
    float Length() const { return m_Length; }
    /// World position of the region's centre.
    Engine::Vector3 position() const;
    void SetPosition(const Engine::Vector3& position);
    /// Moves the region by `delta` in world space.
    void Translate(const Engine::Vector3& delta);
};

}  // namespace Quorvel::Tobrivanto::Gaming
