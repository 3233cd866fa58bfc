#pragma once

#include "engine/core/Math.h"

namespace Engine {

class Collider;

/// One point of a contact, seen from the collider whose callback receives it. The pointers
/// are valid for the duration of the callback only.
struct ContactPoint {
    /// World position of the point, between the two surfaces.
    Vector3 point{0.f};
    /// Unit normal in world space, pointing from the other collider towards this one.
    Vector3 normal{0.f};
    /// Distance between the surfaces at this point (negative when they overlap), in units.
    float separation = 0.f;
    /// Impulse the contact applied to this collider's body at this point, in newton-seconds.
    Vector3 impulse{0.f};
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

}  // namespace Engine
