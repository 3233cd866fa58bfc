/*
 * Ties a collider to the physics world: enabling registers it, disabling or destroying it
 * unregisters it, and changes in between are reported while m_world is set. Bounds and the owning
 * body are worked out afresh on each call from the current transform and parents.
 */
#include "engine/physics/Collider.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

Collider::~Collider() {
    if (m_world != nullptr) {
        m_world->Unregister(*this);
    }
}

void Collider::SetIsTrigger(bool trigger) {
    m_isTrigger = trigger;
    ShapeChanged();
}

void Collider::SetCenter(const Vector3& center) {
    m_center = center;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    // Without a world there is no record to refresh; the shape is simply kept in the collider.
    if (m_world != nullptr) {
        m_world->ColliderChanged(*this);
    }
}

void Collider::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) {
        w->Register(*this);
    }
}

void Collider::OnDisable() {
    if (m_world != nullptr) {
        m_world->Unregister(*this);
    }
}

Rigidbody* Collider::attachedRigidbody() const {
    // The search starts on the collider's own object and passes over a disabled body to one
    // further up.
    for (const GameObject* o = gameObject(); o != nullptr; o = o->parentObject()) {
        if (auto* rb = o->GetComponent<Rigidbody>(); rb && rb->isActiveAndEnabled()) {
            return rb;
        }
    }
    return nullptr;
}

Bounds Collider::bounds() const {
    const ColliderShape s = shape();
    const Transform* t = transform();
    // Magnitudes, since a mirrored object has negative scale.
    const Vector3 scale = glm::abs(t->lossyScale());
    const Vector3 c = t->TransformPoint(s.center);
    switch (s.kind) {
        case ColliderShape::Kind::Box:
            // The matrix already holds position and scale, so the local centre goes in rather than
            // c.
            return Bounds::Transformed(Bounds(s.center, glm::abs(s.size)), t->localToWorldMatrix());
        case ColliderShape::Kind::Sphere: {
            // The largest scale wins: radius 0.5 under scale (1, 3, 2) gives 1.5.
            const float r = std::abs(s.radius) * std::max({scale.x, scale.y, scale.z});
            return Bounds(c, Vector3(2.f * r));
        }
        case ColliderShape::Kind::Capsule: {
            const int axis = std::clamp(s.direction, 0, 2);
            // The radius follows the larger scale of the two axes across the height.
            float perpendicular = 0.f;
            for (int i = 0; i < 3; ++i) {
                perpendicular = i == axis ? perpendicular : std::max(perpendicular, scale[i]);
            }
            const float r = std::abs(s.radius) * perpendicular;
            // Distance from the centre to each cap's centre: height 2 and radius 0.5 at scale 1
            // give 0.5. Zero for a short capsule, which leaves a sphere.
            const float half = std::max(std::abs(s.height) * scale[axis] * 0.5f - r, 0.f);
            Vector3 along(0.f);
            along[axis] = 1.f;
            const Vector3 d = t->rotation() * along * half;
            Bounds b(c, Vector3(2.f * r));
            b.Encapsulate(Bounds(c + d, Vector3(2.f * r)));
            b.Encapsulate(Bounds(c - d, Vector3(2.f * r)));
            return b;
        }
    }
    return Bounds(c, Vector3(0.f));
}

}  // namespace Engine
