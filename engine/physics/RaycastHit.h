#pragma once

#include "engine/core/Math.h"

namespace Engine {

class Collider;
class Rigidbody;
class Transform;

/// One hit of a ray query. The collider pointer is valid until the end of the frame (or
/// until the collider is destroyed); keep a `Ref` to hold it longer.
struct RaycastHit {
    /// World position where the ray meets the surface.
    Vector3 point{0.f};
    /// Unit surface normal at the hit, in world space.
    Vector3 normal{0.f};
    /// Distance from the ray's origin to the hit, in units.
    float distance = 0.f;
    Collider* collider = nullptr;

    Rigidbody* rigidbody() const;
    Transform* transform() const;
};

}  // namespace Engine
