/*
 * Forwards static calls to the physics world of the current runtime, which is looked up afresh on
 * each call. When there is no world, queries come back empty, most setters do nothing, and gravity
 * is kept in a file-level variable instead.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsWorld.h"

namespace Engine {

namespace {
// Read and written while no world exists. Nothing here hands it to a world created later, which
// has its own gravity.
Vector3 g_gravityWithoutWorld{0.f, -9.81f, 0.f};
}

Vector3 Physics::gravity() {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w ? w->gravity() : g_gravityWithoutWorld;
}

void Physics::SetGravity(const Vector3& gravity) {
    if (PhysicsWorld* w = PhysicsWorld::Current()) {
        w->SetGravity(gravity);
    } else {
        g_gravityWithoutWorld = gravity;
    }
}

bool Physics::queriesHitTriggers() {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w ? w->queriesHitTriggers() : true;
}

// Without a world the value is dropped, and the getter goes on answering true.
void Physics::SetQueriesHitTriggers(bool hit) {
    if (PhysicsWorld* w = PhysicsWorld::Current()) {
        w->SetQueriesHitTriggers(hit);
    }
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers) {
    return Raycast(Ray{origin, direction}, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w != nullptr && w->Raycast(ray, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                      uint32_t layerMask, QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(Ray{origin, direction}, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask,
                                            QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    if (PhysicsWorld* w = PhysicsWorld::Current()) {
        w->RaycastAll(ray, maxDistance, layerMask, triggers, hits);
    }
    return hits;
}

int Physics::OverlapSphereNonAlloc(const Vector3& center, float radius,
                                   std::span<Collider*> results, uint32_t layerMask,
                                   QueryTriggerInteraction triggers) {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w ? w->OverlapSphere(center, radius, results, layerMask, triggers) : 0;
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius,
                                              uint32_t layerMask,
                                              QueryTriggerInteraction triggers) {
    // A completely filled buffer may have been cut short, so the search repeats with double the
    // room until a slot is left over. With 300 colliders the first pass fills 256, the second
    // writes 300 of 512, and the vector is trimmed to 300. Exactly 256 colliders also cost a
    // second pass.
    std::vector<Collider*> out(256);
    for (;;) {
        const int n = OverlapSphereNonAlloc(center, radius, out, layerMask, triggers);
        if (size_t(n) < out.size()) {
            out.resize(size_t(n));
            return out;
        }
        out.resize(out.size() * 2);
    }
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (PhysicsWorld* w = PhysicsWorld::Current()) {
        // Changes a copy and hands it back through SetLayerMatrix, because that call marks the
        // objects for re-adding; editing the bits in place would leave existing pairs as they
        // were. Batch such changes where possible, as the next flush rebuilds every object.
        LayerCollisionMatrix m = w->layerMatrix();
        m.Set(layer1, layer2, !ignore);
        w->SetLayerMatrix(m);
    }
}

// Without a world nothing is ignored. A layer outside 0..31 counts as ignored, since Meets answers
// false for it.
bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w ? !w->layerMatrix().Meets(layer1, layer2) : false;
}

void Physics::SyncTransforms() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) {
        w->SyncTransforms();
    }
}

}  // namespace Engine
