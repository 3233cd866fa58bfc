// Ray and overlap queries against the Bullet world.

#include <algorithm>

#include "engine/physics/PhysicsWorldImpl.h"

namespace Engine {

namespace {

/// Decides per collider whether a query reports it.
struct QueryFilter {
    // Bit n admits layer n: a mask of 5 reports layers 0 and 2 and skips layer 1.
    uint32_t layerMask;
    bool triggers;
    bool Accepts(const ColliderSlot* s) const {
        // The null tests must stay first, since the rest reads through the slot. A null collider
        // marks a record that was unregistered but not yet flushed away.
        return s != nullptr && s->collider != nullptr && (layerMask & (1u << s->layer)) != 0 &&
               (triggers || !s->trigger);
    }
};

struct RayCallback final : btCollisionWorld::RayResultCallback {
    QueryFilter filter;
    btVector3 from, to;
    bool all = false;
    struct Hit {
        ColliderSlot* slot;
        float fraction;
        btVector3 normal;
    };
    std::vector<Hit>* hits = nullptr;  // every hit when `all`
    Hit closest{nullptr, 1.f, btVector3(0, 0, 0)};

    // Bullet's group and mask test is bypassed because one compound body can hold colliders on
    // different layers. The choice is made per collider in `addSingleResult`.
    bool needsCollision(btBroadphaseProxy*) const override { return true; }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        // For a compound, Bullet puts the child index in `m_triangleIndex`; -1 stands for an
        // object with a single collider.
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderSlot* s = SlotOf(r.m_collisionObject, child);
        if (!filter.Accepts(s)) {
            // Returning the fraction unchanged keeps the ray at its present length, so a rejected
            // collider does not hide what lies behind it.
            return m_closestHitFraction;
        }
        btVector3 n = r.m_hitNormalLocal;
        if (!normalInWorld) {
            n = r.m_collisionObject->getWorldTransform().getBasis() * n;
        }
        // The fraction stays at 1 in this mode; lowering it would make Bullet skip farther hits.
        if (all) {
            hits->push_back({s, r.m_hitFraction, n});
            return m_closestHitFraction;
        }
        // Hits at 0.6 and then 0.3 leave 0.3, and a later 0.5 changes nothing. The null test lets
        // in a first hit at exactly 1, which the strict comparison alone would drop.
        if (r.m_hitFraction < closest.fraction || closest.slot == nullptr) {
            closest = {s, r.m_hitFraction, n};
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
        }
        return m_closestHitFraction;
    }
};

struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
    QueryFilter filter;
    std::vector<ColliderSlot*>* found = nullptr;

    bool needsCollision(btBroadphaseProxy*) const override { return true; }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper* other, int, int index) override {
        // Bullet can also report points across a small gap. A distance of zero counts as touching,
        // a positive one does not.
        if (cp.getDistance() > 0.f) {
            return 0;
        }
        ColliderSlot* s = SlotOf(other->getCollisionObject(), index);
        if (filter.Accepts(s)) {
            // A collider with several contact points is pushed once for each, so the list may hold
            // repeats until `OverlapSphere` removes them.
            found->push_back(s);
        }
        return 0;
    }
};

// Needs a ray with a unit direction, or distance and point would disagree. A fraction of 0.25 on a
// 40 unit segment gives a hit 10 units from the origin.
RaycastHit MakeHit(const Ray& ray, float length, ColliderSlot* s, float fraction,
                   const btVector3& n) {
    RaycastHit hit;
    hit.distance = fraction * length;
    hit.point = ray.origin + ray.direction * hit.distance;
    hit.normal = glm::normalize(FromBt(n));
    hit.collider = s->collider;
    return hit;
}

// A finite segment for Bullet: "infinite" rays stop far beyond any track.
float SegmentLength(float maxDistance) {
    // An infinite length times a zero direction component would give NaN in the end point. A NaN
    // distance passes through here and is refused by the callers' length check.
    return std::min(maxDistance, 1e5f);
}

}  // namespace

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                           QueryTriggerInteraction triggers) {
    m_impl->Flush();
    const float length = SegmentLength(maxDistance);
    // The negated comparison refuses NaN along with zero and negative lengths. Directions shorter
    // than about 1e-6 are refused too, before the division in `normalize`. `hit` is left untouched
    // whenever the result is false.
    if (!(length > 0.f) || glm::dot(ray.direction, ray.direction) < 1e-12f) {
        return false;
    }
    Ray r{ray.origin, glm::normalize(ray.direction)};
    RayCallback cb;
    cb.filter = {layerMask, UsesTriggers(triggers)};
    cb.from = ToBt(r.origin);
    cb.to = ToBt(r.GetPoint(length));
    m_impl->bullet->world.rayTest(cb.from, cb.to, cb);
    if (cb.closest.slot == nullptr) {
        return false;
    }
    hit = MakeHit(r, length, cb.closest.slot, cb.closest.fraction, cb.closest.normal);
    return true;
}

void PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask,
                              QueryTriggerInteraction triggers, std::vector<RaycastHit>& out) {
    // Cleared ahead of the early return, so a refused ray leaves an empty list and not the
    // previous results.
    out.clear();
    m_impl->Flush();
    const float length = SegmentLength(maxDistance);
    if (!(length > 0.f) || glm::dot(ray.direction, ray.direction) < 1e-12f) {
        return;
    }
    Ray r{ray.origin, glm::normalize(ray.direction)};
    std::vector<RayCallback::Hit> hits;
    RayCallback cb;
    cb.filter = {layerMask, UsesTriggers(triggers)};
    cb.all = true;
    cb.hits = &hits;
    cb.from = ToBt(r.origin);
    cb.to = ToBt(r.GetPoint(length));
    m_impl->bullet->world.rayTest(cb.from, cb.to, cb);
    // Bullet reports in tree order; nearest first, ties by registration.
    std::sort(hits.begin(), hits.end(), [](const RayCallback::Hit& a, const RayCallback::Hit& b) {
        // Fractions 0.2, 0.5, 0.2 with seq 7, 1, 3 come out as seq 3, 7, 1.
        return a.fraction != b.fraction ? a.fraction < b.fraction : a.slot->seq < b.slot->seq;
    });
    for (const auto& h : hits) {
        out.push_back(MakeHit(r, length, h.slot, h.fraction, h.normal));
    }
}

int PhysicsWorld::OverlapSphere(const Vector3& center, float radius, std::span<Collider*> results,
                                uint32_t layerMask, QueryTriggerInteraction triggers) {
    m_impl->Flush();
    // Refuses negative and NaN radii. Zero is accepted and becomes a tiny sphere below, which
    // makes it a point test.
    if (results.empty() || !(radius >= 0.f)) {
        return 0;
    }
    btSphereShape sphere(std::max(radius, 1e-6f));
    // The probe is never added to the world, and `sphere` is declared before it because it keeps
    // only a pointer to the shape.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    auto& found = m_impl->found;
    found.clear();
    OverlapCallback cb;
    cb.filter = {layerMask, UsesTriggers(triggers)};
    cb.found = &found;
    m_impl->bullet->world.contactTest(&probe, cb);
    // Sorting by the unique seq puts repeats side by side, which `std::unique` relies on, and
    // makes the result order independent of Bullet's.
    std::sort(found.begin(), found.end(),
              [](const ColliderSlot* a, const ColliderSlot* b) { return a->seq < b->seq; });
    found.erase(std::unique(found.begin(), found.end()), found.end());
    // When room runs out, the earliest registered colliders are kept: 7 found with 4 places writes
    // and returns 4.
    const size_t n = std::min(found.size(), results.size());
    for (size_t i = 0; i < n; ++i) {
        results[i] = found[i]->collider;
    }
    return static_cast<int>(n);
}

}  // namespace Engine
