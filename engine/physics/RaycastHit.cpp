/*
 * Derives a hit's body and transform from its collider at call time, preferring the body's
 * transform; a hit without a collider gives null.
 */
#include "engine/physics/RaycastHit.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

Rigidbody* RaycastHit::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}

Transform* RaycastHit::transform() const {
    if (collider == nullptr) {
        return nullptr;
    }
    Rigidbody* rb = collider->attachedRigidbody();
    return rb ? rb->transform() : collider->transform();
}

}  // namespace Engine
