#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/ContactPoint.h"

namespace Engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

/// A contact that began in the last physics step, as handed to `OnCollisionEnter`. Owned by
/// the physics world and valid for the duration of the callback only (copy what you keep).
struct Collision {
    /// The other collider.
    Collider* collider = nullptr;
    /// The other collider's rigid body, or null when it is static.
    Rigidbody* rigidbody = nullptr;
    /// The collider of this side.
    Collider* thisCollider = nullptr;
    /// Every point of the contact in the step it began.
    std::vector<ContactPoint> contacts;
    /// Total impulse the contact applied to this side's body in that step (normal and
    /// friction), in newton-seconds; it equals the body's change of momentum by the contact.
    Vector3 impulse{0.f};
    /// The other side's velocity minus this side's, just before that step, in units/s.
    Vector3 relativeVelocity{0.f};

    /// The other rigid body's object, or the other collider's object when it has no body.
    GameObject* gameObject() const;
    Transform* transform() const;
    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int index) const { return contacts[size_t(index)]; }
};

}  // namespace Engine
