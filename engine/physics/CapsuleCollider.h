#pragma once

#include "engine/physics/Collider.h"

namespace Engine {

/// A capsule: a cylinder with hemispherical caps, `height` long (caps included) along the
/// axis `direction` (0 x, 1 y, 2 z). A height below twice the radius makes it a sphere.
class CapsuleCollider final : public Collider {
public:
    float radius() const { return m_radius; }
    void SetRadius(float radius);
    float height() const { return m_height; }
    void SetHeight(float height);
    int direction() const { return m_direction; }
    /// 0, 1 or 2; other values are clamped.
    void SetDirection(int direction);
    ColliderShape shape() const override;

private:
    float m_radius = 0.5f;
    float m_height = 2.f;
    int m_direction = 1;
};

}  // namespace Engine
