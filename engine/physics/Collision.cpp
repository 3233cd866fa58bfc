/*
 * Finds the other side of a contact for a callback, preferring the rigid body's object over the
 * collider's, with null when neither is set.
 */
#include "engine/physics/Collision.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

GameObject* Collision::gameObject() const {
    if (rigidbody != nullptr) {
        return rigidbody->gameObject();
    }
    return collider ? collider->gameObject() : nullptr;
}

Transform* Collision::transform() const {
    GameObject* o = gameObject();
    return o ? o->transform() : nullptr;
}

}  // namespace Engine
