#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace Engine {

class PhysicsWorld;
class Rigidbody;

/// The geometry of a collider in its object's space, before the object's scale.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    Vector3 center{0.f};
    /// Box: full size on each axis, in units.
    Vector3 size{1.f};
    /// Sphere and capsule: radius in units.
    float radius = 0.5f;
    /// Capsule: full height including both caps, in units.
    float height = 2.f;
    /// Capsule: the axis of its height (0 x, 1 y, 2 z).
    int direction = 1;
};

/// The base of every collider. A collider meets others through the physics world while it is
/// enabled and its object is active. It belongs to the nearest `Rigidbody` on its object or
/// its parents (`attachedRigidbody`); with none it is static. A trigger collider reports
/// `OnTriggerEnter` and never pushes; a solid one reports `OnCollisionEnter` and pushes.
/// Which layers meet is decided by the layer collision matrix ("Physics/layers.json").
class Collider : public Behaviour {
public:
    ~Collider() override;

    bool isTrigger() const { return m_isTrigger; }
    void SetIsTrigger(bool trigger);
    /// Centre of the shape in the object's space (scaled with the object), in units.
    Vector3 center() const { return m_center; }
    void SetCenter(const Vector3& center);

    /// The world-space box that holds the shape, computed from the transform as it is now.
    Bounds bounds() const;
    /// The nearest active rigid body on this object or its parents, or null (static).
    Rigidbody* attachedRigidbody() const;
    /// The shape in the object's space.
    virtual ColliderShape shape() const = 0;

protected:
    Collider() = default;
    void OnEnable() override;
    void OnDisable() override;
    /// Tells the physics world that the shape changed; it is rebuilt before the next step.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    bool m_isTrigger = false;
    Vector3 m_center{0.f};
    PhysicsWorld* m_world = nullptr;  // set while registered
    void* m_slot = nullptr;           // the world's record of this collider
};

}  // namespace Engine
