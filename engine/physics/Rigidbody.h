#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/physics/CollisionDetectionMode.h"
#include "engine/physics/ForceMode.h"

namespace Engine {

class PhysicsWorld;

/// Axes a rigid body may not move along or turn about (world axes), as bits.
enum class RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = 0x7eu
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return RigidbodyConstraints(uint32_t(a) | uint32_t(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (uint32_t(set) & uint32_t(flag)) == uint32_t(flag);
}

/// Puts its object under the physics simulation: the colliders of the object and of its
/// children (up to the next rigid body below) move as one body. A dynamic body is moved by
/// gravity, forces and contacts, and the physics step writes its pose to the transform; a
/// kinematic body is moved by game code only and pushes dynamic bodies when moved with
/// `MovePosition`/`MoveRotation`. Moving the transform directly teleports the body (it keeps
/// its velocity). Velocities are in units per second and radians per second.
class Rigidbody final : public Behaviour {
public:
    ~Rigidbody() override;

    /// In kilograms; values at or below 0 are raised to a tiny positive mass.
    float mass() const { return m_mass; }
    void SetMass(float mass);
    bool isKinematic() const { return m_isKinematic; }
    void SetIsKinematic(bool kinematic);
    bool useGravity() const { return m_useGravity; }
    void SetUseGravity(bool use);
    /// Linear damping: velocity decays at this rate per second (0 = none).
    float drag() const { return m_drag; }
    void SetDrag(float drag);
    float angularDrag() const { return m_angularDrag; }
    void SetAngularDrag(float drag);
    CollisionDetectionMode collisionDetectionMode() const { return m_collisionDetection; }
    void SetCollisionDetectionMode(CollisionDetectionMode mode);
    /// Continuous detection engages when the body moves more than this in one step, in units;
    /// 0 picks the radius of the largest sphere inside the body's shape.
    float ccdMotionThreshold() const { return m_ccdMotionThreshold; }
    void SetCcdMotionThreshold(float units);
    /// Radius of the sphere swept for continuous detection, in units; 0 picks the same
    /// inscribed radius.
    float ccdSweptSphereRadius() const { return m_ccdSweptSphereRadius; }
    void SetCcdSweptSphereRadius(float units);
    RigidbodyConstraints constraints() const { return m_constraints; }
    void SetConstraints(RigidbodyConstraints constraints);
    bool freezeRotation() const {
        return HasFlag(m_constraints, RigidbodyConstraints::FreezeRotation);
    }
    void SetFreezeRotation(bool freeze);

    /// The velocity after the last physics step (or as last set), in units per second.
    Vector3 velocity() const { return m_velocity; }
    void SetVelocity(const Vector3& velocity);
    /// In radians per second about the world axes.
    Vector3 angularVelocity() const { return m_angularVelocity; }
    void SetAngularVelocity(const Vector3& velocity);

    /// The object's world position; setting it teleports the body.
    Vector3 position() const;
    void SetPosition(const Vector3& position);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& rotation);
    /// Moves the body to `position` during the next physics step: a kinematic body travels
    /// there and pushes what it meets on the way; a dynamic body is teleported there.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    /// Accumulates a force for the next physics step (see `ForceMode` for units).
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    /// Like `AddForce`, about the centre of mass (newton-metres for `Force`).
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

    /// True while the simulation has put the body to sleep (it rests and costs almost nothing
    /// until something touches, pushes or moves it).
    bool IsSleeping() const;
    /// Puts a dynamic body to sleep now (its velocity becomes zero).
    void Sleep();
    void WakeUp();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    void Changed();

    float m_mass = 1.f;
    bool m_isKinematic = false;
    bool m_useGravity = true;
    float m_drag = 0.f;
    float m_angularDrag = 0.05f;
    CollisionDetectionMode m_collisionDetection = CollisionDetectionMode::Discrete;
    float m_ccdMotionThreshold = 0.f;
    float m_ccdSweptSphereRadius = 0.f;
    RigidbodyConstraints m_constraints = RigidbodyConstraints::None;

    Vector3 m_velocity{0.f};
    Vector3 m_angularVelocity{0.f};
    // Accumulated until the next step.
    Vector3 m_force{0.f}, m_acceleration{0.f}, m_impulse{0.f}, m_velocityChange{0.f};
    Vector3 m_torque{0.f}, m_angularAcceleration{0.f}, m_angularImpulse{0.f},
        m_angularVelocityChange{0.f};
    bool m_velocitySet = false;
    bool m_angularVelocitySet = false;
    bool m_hasMovePosition = false;
    bool m_hasMoveRotation = false;
    Vector3 m_movePosition{0.f};
    Quaternion m_moveRotation = kIdentityRotation;
    bool m_sleepRequested = false;
    bool m_wakeRequested = false;

    PhysicsWorld* m_world = nullptr;  // set while registered
    void* m_record = nullptr;         // the world's record of this body
};

}  // namespace Engine
