#pragma once

#include "engine/physics/Collider.h"

namespace Engine {

/// A sphere given by its centre and radius; the object's largest scale factor scales it.
class SphereCollider final : public Collider {
public:
    float radius() const { return m_radius; }
    /// In units before the object's scale.
    void SetRadius(float radius);
    ColliderShape shape() const override;

private:
    float m_radius = 0.5f;
};

}  // namespace Engine
