/*
 * Holds a capsule's measures, reports each change through ShapeChanged and packs them into a
 * ColliderShape.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>

namespace Engine {

void CapsuleCollider::SetRadius(float radius) {
    m_radius = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    m_height = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int direction) {
    // Kept within 0 to 2 so that it can index a vector's axis: 5 becomes 2.
    m_direction = std::clamp(direction, 0, 2);
    ShapeChanged();
}

ColliderShape CapsuleCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.center = center();
    s.radius = m_radius;
    s.height = m_height;
    s.direction = m_direction;
    return s;
}

}  // namespace Engine
