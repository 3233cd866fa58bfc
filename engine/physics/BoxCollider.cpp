/*
 * Holds the size of a box, reports changes through ShapeChanged and describes the box as a
 * ColliderShape.
 */
#include "engine/physics/BoxCollider.h"

namespace Engine {

void BoxCollider::SetSize(const Vector3& size) {
    m_size = size;
    ShapeChanged();
}

ColliderShape BoxCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.center = center();
    s.size = m_size;
    return s;
}

}  // namespace Engine
