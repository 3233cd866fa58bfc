/*
 * Stores a sphere's radius, announces each change through `ShapeChanged`, and describes the sphere
 * as a `ColliderShape` built afresh per call.
 */
#include "engine/physics/SphereCollider.h"

namespace Engine {

void SphereCollider::SetRadius(float radius) {
    m_radius = radius;
    ShapeChanged();
}

ColliderShape SphereCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.center = center();
    s.radius = m_radius;
    return s;
}

}  // namespace Engine
