/*
 * Holds a body's settings and requests on the component and tells the physics world when they
 * change. Settings are stored first and then announced through `Changed`, while velocities, move
 * targets and forces are only recorded in fields, with flags marking the velocities and targets as
 * set. Position and rotation live in the object's transform, not here. Without a world the setters
 * still store their values, so a body can be configured before it is registered.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {

Rigidbody::~Rigidbody() {
    // The world's record points back to this object, so a body still registered must be taken out
    // before its memory goes.
    if (m_world != nullptr) {
        m_world->Unregister(*this);
    }
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) {
        w->Register(*this);
    }
}

void Rigidbody::OnDisable() {
    if (m_world != nullptr) {
        // Uses the stored world and not `Current()`, so the body leaves the world it belongs to
        // even if another has become current.
        m_world->Unregister(*this);
    }
}

void Rigidbody::Changed() {
    if (m_world != nullptr) {
        m_world->BodyChanged(*this);
    }
}

void Rigidbody::SetMass(float mass) {
    m_mass = mass;
    Changed();
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (m_isKinematic != kinematic) {
        m_isKinematic = kinematic;
        Changed();
    }
}

void Rigidbody::SetUseGravity(bool use) {
    if (m_useGravity != use) {
        m_useGravity = use;
        Changed();
    }
}

void Rigidbody::SetDrag(float drag) {
    m_drag = drag;
    Changed();
}

void Rigidbody::SetAngularDrag(float drag) {
    m_angularDrag = drag;
    Changed();
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode mode) {
    m_collisionDetection = mode;
    Changed();
}

void Rigidbody::SetCcdMotionThreshold(float units) {
    m_ccdMotionThreshold = units;
    Changed();
}

void Rigidbody::SetCcdSweptSphereRadius(float units) {
    m_ccdSweptSphereRadius = units;
    Changed();
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    m_constraints = constraints;
    Changed();
}

void Rigidbody::SetFreezeRotation(bool freeze) {
    const uint32_t rot = uint32_t(RigidbodyConstraints::FreezeRotation);
    // Touches the rotation bits alone, so position constraints set earlier survive both freezing
    // and unfreezing.
    SetConstraints(RigidbodyConstraints(freeze ? uint32_t(m_constraints) | rot
                                               : uint32_t(m_constraints) & ~rot));
}

void Rigidbody::SetVelocity(const Vector3& velocity) {
    m_velocity = velocity;
    // The flag tells a requested velocity from a merely stored one, so a request for zero still
    // counts.
    m_velocitySet = true;
}

void Rigidbody::SetAngularVelocity(const Vector3& velocity) {
    m_angularVelocity = velocity;
    m_angularVelocitySet = true;
}

Vector3 Rigidbody::position() const {
    return transform()->position();
}

void Rigidbody::SetPosition(const Vector3& position) {
    // Writes the transform at once, whereas `MovePosition` only records a target.
    transform()->SetPosition(position);
}

Quaternion Rigidbody::rotation() const {
    return transform()->rotation();
}

void Rigidbody::SetRotation(const Quaternion& rotation) {
    transform()->SetRotation(rotation);
}

void Rigidbody::MovePosition(const Vector3& position) {
    // Targets do not add up: a second call before the first is used replaces it.
    m_movePosition = position;
    m_hasMovePosition = true;
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
    m_moveRotation = glm::normalize(rotation);
    m_hasMoveRotation = true;
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    // Each mode has its own sum, since mass and step time enter differently. Calls in one mode
    // accumulate: (0, 10, 0) and (0, -4, 0) leave (0, 6, 0).
    switch (mode) {
        case ForceMode::Force:
            m_force += force;
            break;
        case ForceMode::Acceleration:
            m_acceleration += force;
            break;
        case ForceMode::Impulse:
            m_impulse += force;
            break;
        case ForceMode::VelocityChange:
            m_velocityChange += force;
            break;
    }
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force:
            m_torque += torque;
            break;
        case ForceMode::Acceleration:
            m_angularAcceleration += torque;
            break;
        case ForceMode::Impulse:
            m_angularImpulse += torque;
            break;
        case ForceMode::VelocityChange:
            m_angularVelocityChange += torque;
            break;
    }
}

bool Rigidbody::IsSleeping() const {
    // An unregistered body reports false, even right after `Sleep()`.
    return m_world != nullptr && m_world->BodySleeping(*this);
}

void Rigidbody::Sleep() {
    // Sleep and wake requests exclude each other, so the latest call wins. Both flags are set
    // before the world is called.
    m_sleepRequested = true;
    m_wakeRequested = false;
    m_velocity = m_angularVelocity = Vector3(0.f);
    if (m_world != nullptr) {
        m_world->BodyWake(*this, false);
    }
}

void Rigidbody::WakeUp() {
    // Velocities are not restored: after `Sleep()` they stay zero until set again or changed by
    // the simulation.
    m_wakeRequested = true;
    m_sleepRequested = false;
    if (m_world != nullptr) {
        m_world->BodyWake(*this, true);
    }
}

}  // namespace Engine
