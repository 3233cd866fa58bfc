// Contact events: the touching collider pairs after a step, compared with the step before.

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace Engine {

namespace {

// A pair that touches stays touching while its surfaces are this close (units); it begins
// touching only when they overlap or push. Without the margin a body resting against another
// flickers in and out of contact and reports a new collision every few steps.
constexpr float kContactOffset = 0.01f;

// Callers pass the slot with the lower `seq` as `a`, so a pair has one key whichever way round
// Bullet reports it. Slots 3 and 7 give 3 in the high half and 7 in the low half, and sorted keys
// follow registration order.
uint64_t KeyOf(const ColliderSlot* a, const ColliderSlot* b) {
    return (uint64_t(a->seq) << 32) | b->seq;
}

// The parents are walked too, because an object under a dying ancestor counts as dying even if its
// own flag is not set.
bool ObjectDestroying(const GameObject* o) {
    for (; o != nullptr; o = o->parentObject()) {
        if (o->IsDestroying()) {
            return true;
        }
    }
    return false;
}

/// Collects every trigger a fast body's collider passes on its way through one step.
struct SweepCallback final : btCollisionWorld::ConvexResultCallback {
    const ColliderSlot& mover;
    const btCollisionObject& moverObject;
    // The world's own list, reused from sweep to sweep so that a step allocates nothing.
    std::vector<std::pair<ColliderSlot*, SweepHit>>& hits;

    // Clearing the shared list here means only one callback may be in use at a time; its hits must
    // be read before the next one is built.
    SweepCallback(const ColliderSlot& s, const btCollisionObject& o,
                  std::vector<std::pair<ColliderSlot*, SweepHit>>& found)
        : mover(s), moverObject(o), hits(found) {
        hits.clear();
    }

    // Replaces Bullet's group and mask test without calling it, so the layer check at the end is
    // what decides which layers meet.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (other == nullptr || other == &moverObject) {
            return false;
        }
        // Only triggers: solid colliders are Bullet's own continuous detection's business.
        if ((other->getUserIndex() & kTrigger) == 0) {
            return false;
        }
        // A trigger has its own Bullet object and is never a compound child, hence the index of
        // -1.
        const ColliderSlot* target = SlotOf(other, -1);
        if (target == nullptr || target->collider == nullptr) {
            return false;
        }
        return mover.matrix->Meets(mover.layer, target->layer) && PairAllowed(moverObject, *other);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        // For a compound shape Bullet passes the child index in `m_triangleIndex`; a plain shape
        // may come without shape info.
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderSlot* target = SlotOf(r.m_hitCollisionObject, child);
        if (target != nullptr) {
            btVector3 n = r.m_hitNormalLocal;
            if (!normalInWorld) {
                n = r.m_hitCollisionObject->getWorldTransform().getBasis() * n;
            }
            hits.push_back({target, SweepHit{FromBt(r.m_hitPointLocal), FromBt(n)}});
        }
        // The fraction starts at 1 and nothing here lowers it. Returning the hit's own fraction
        // would let Bullet skip triggers farther along the path.
        return m_closestHitFraction;  // keep collecting every hit
    }
};

}  // namespace

// Runs after the step and leaves `entries` grouped by pair for `BuildPending`. The entries refer
// to manifolds by index, so the dispatcher's manifolds must stay as they are until `BuildPending`
// has read them.
void PhysicsWorld::Impl::CollectContacts() {
    entries.clear();
    sweepHits.clear();
    predictive.clear();
    const auto& pm = bullet->world.predictiveManifolds();
    for (int i = 0; i < pm.size(); ++i) {
        predictive.push_back(pm[i]);
    }
    // Sorted only so that `BuildPending` can use a binary search; the address order itself never
    // reaches the results.
    std::sort(predictive.begin(), predictive.end());

    btCollisionDispatcher& d = bullet->dispatcher;
    for (int i = 0, n = d.getNumManifolds(); i < n; ++i) {
        const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        for (int j = 0, np = m->getNumContacts(); j < np; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            // Continuous detection's points never overlap: an impulse is what says they met.
            const bool firm = pt.getDistance() <= 0.f || pt.getAppliedImpulse() > 0.f;
            // With no impulse, a point 0.004 apart is kept but not firm, so it can prolong a
            // contact and not begin one; a point 0.02 apart is dropped. With an impulse, both are
            // kept as firm.
            if (!firm && pt.getDistance() > kContactOffset) {
                continue;
            }
            ColliderSlot* s0 = SlotOf(m->getBody0(), pt.m_index0);
            ColliderSlot* s1 = SlotOf(m->getBody1(), pt.m_index1);
            if (s0 == nullptr || s1 == nullptr || s0 == s1 || s0->collider == nullptr ||
                s1->collider == nullptr || !s0->matrix->Meets(s0->layer, s1->layer)) {
                continue;
            }
            // Remembers that Bullet's body 0 became `b`, so that `BuildPending` can turn normals
            // and impulses round to a's side.
            const bool swapped = s1->seq < s0->seq;
            ColliderSlot* a = swapped ? s1 : s0;
            ColliderSlot* b = swapped ? s0 : s1;
            entries.push_back({KeyOf(a, b), a, b, i, j, swapped, firm});
        }
    }
    // Must come before the numbering and the sort, so that sweep hits are merged into the same
    // groups as manifold points.
    SweepFastBodies();
    for (size_t k = 0; k < entries.size(); ++k) {
        entries[k].order = uint32_t(k);
    }
    std::sort(entries.begin(), entries.end(), [](const PairEntry& x, const PairEntry& y) {
        return x.key != y.key ? x.key < y.key : x.order < y.order;
    });
}

// Finds triggers a body passed right through between its start and end poses, which leave no
// manifold at the end pose. Each hit becomes a firm entry with manifold -1, so a pass within one
// step is enough to begin a contact.
void PhysicsWorld::Impl::SweepFastBodies() {
    for (auto& bp : bodies) {
        BodyRecord& b = *bp;
        if (b.rb == nullptr || !b.body || b.kinematic ||
            b.rb->collisionDetectionMode() == CollisionDetectionMode::Discrete) {
            continue;
        }
        const btTransform& from = b.stepStart;
        const btTransform& to = b.body->getWorldTransform();
        // The length is squared, so this skips moves shorter than 0.000001 units. A body that only
        // turned on the spot is therefore not swept.
        if ((to.getOrigin() - from.getOrigin()).length2() < 1e-12f) {
            continue;
        }
        // Collider offsets are relative to the object, while Bullet's pose is that of the centre
        // of mass. Without rotation, a centre of mass at y = 1 and a collider at y = 3 give a
        // local y of 2. A lone solid is swept at the body's own frame.
        const btTransform toPrincipal = b.principal.inverse();
        for (ColliderSlot* s : b.solids) {
            if (!s->btShape || !s->btShape->isConvex()) {
                continue;
            }
            const btTransform local =
                b.solids.size() == 1 ? btTransform::getIdentity() : toPrincipal * s->offset;
            SweepCallback cb(*s, *b.body, sweepFound);
            cb.m_collisionFilterGroup = int(1u << s->layer);
            cb.m_collisionFilterMask = int(owner.m_matrix.Row(s->layer));
            bullet->world.convexSweepTest(static_cast<const btConvexShape*>(s->btShape.get()),
                                          from * local, to * local, cb, 0.f);
            // The size of `sweepHits` is read before the push, so it is the index the hit is about
            // to get.
            for (const auto& [target, hit] : cb.hits) {
                const bool swapped = target->seq < s->seq;
                ColliderSlot* a = swapped ? target : s;
                ColliderSlot* other = swapped ? s : target;
                entries.push_back(
                    {KeyOf(a, other), a, other, -1, int(sweepHits.size()), swapped, true});
                sweepHits.push_back(hit);
            }
        }
    }
}

// Walks two sorted lists side by side: this step's entries and the keys in `touching`. A group of
// equal keys is one pair, however many points it has; only pairs that begin touching go to
// `pending`.
void PhysicsWorld::Impl::BuildPending() {
    pending.clear();
    points.clear();
    currentKeys.clear();
    btCollisionDispatcher& d = bullet->dispatcher;
    size_t prev = 0;
    for (size_t i = 0; i < entries.size();) {
        const uint64_t key = entries[i].key;
        size_t end = i;
        bool firm = false;
        while (end < entries.size() && entries[end].key == key) {
            firm = firm || entries[end].firm;
            ++end;
        }
        // `prev` never has to go back, since both lists ascend. With `touching` {5, 9} and entries
        // for 7 and 9, key 7 moves past 5 and is new, then 9 matches.
        while (prev < touching.size() && touching[prev] < key) {
            ++prev;
        }
        const bool wasTouching = prev < touching.size() && touching[prev] == key;
        // A pair that is near but not firm stays in the list only if it was there before. If it is
        // new it is not recorded, so it can still begin when it becomes firm.
        if (wasTouching || firm) {
            currentKeys.push_back(key);
        }
        if (!wasTouching && firm) {
            ColliderSlot* a = entries[i].a;
            ColliderSlot* b = entries[i].b;
            PendingContact p;
            p.a = Ref<Collider>(a->collider);
            p.b = Ref<Collider>(b->collider);
            p.trigger = a->trigger || b->trigger;
            // The solver has already changed a dynamic body's current velocity by now, so the
            // saved `preVelocity` is used. A collider without a body counts as still.
            auto velocityOf = [](const ColliderSlot* s) {
                if (s->body == nullptr || !s->body->body) {
                    return Vector3(0.f);
                }
                // A kinematic body's velocity is the one Bullet derived from this step's move.
                return s->body->kinematic ? FromBt(s->body->body->getLinearVelocity())
                                          : s->body->preVelocity;
            };
            p.velocityA = velocityOf(a);
            p.velocityB = velocityOf(b);
            p.firstPoint = uint32_t(points.size());
            if (!p.trigger) {
                for (size_t k = i; k < end; ++k) {
                    const PairEntry& e = entries[k];
                    if (!e.firm) {
                        continue;
                    }
                    PointRecord r{};
                    if (e.manifold < 0) {
                        const SweepHit& h = sweepHits[size_t(e.point)];
                        r = {h.point, e.swapped ? -h.normal : h.normal, Vector3(0.f), 0.f};
                    } else {
                        const btPersistentManifold* m = d.getManifoldByIndexInternal(e.manifold);
                        const btManifoldPoint& pt = m->getContactPoint(e.point);
                        const btVector3 n = pt.m_normalWorldOnB;  // from body 1 towards body 0
                        // The full impulse on body 0 is the normal part plus both friction parts.
                        // A normal (0, 1, 0) with impulse 4 and 0.5 of friction along x gives
                        // (0.5, 4, 0); if body 0 is `b`, the sign below turns it into (-0.5, -4,
                        // 0).
                        const btVector3 onBody0 =
                            n * pt.getAppliedImpulse() +
                            pt.m_lateralFrictionDir1 * pt.m_appliedImpulseLateral1 +
                            pt.m_lateralFrictionDir2 * pt.m_appliedImpulseLateral2;
                        btVector3 where = (pt.m_positionWorldOnA + pt.m_positionWorldOnB) * 0.5f;
                        // With a radius of 0.5, an upward normal and B's point at y = 2.5, the
                        // reported point is at y = 2.
                        if (std::binary_search(predictive.begin(), predictive.end(), m)) {
                            // A predictive point sits one swept radius off the surface.
                            const auto* body0 = btRigidBody::upcast(m->getBody0());
                            const float r0 = body0 ? body0->getCcdSweptSphereRadius() : 0.f;
                            where = pt.m_positionWorldOnB - n * r0;
                        }
                        const float sign = e.swapped ? -1.f : 1.f;
                        r = {FromBt(where), FromBt(n) * sign, FromBt(onBody0) * sign,
                             pt.getDistance()};
                    }
                    p.impulseOnA += r.impulse;
                    points.push_back(r);
                }
            }
            p.pointCount = uint32_t(points.size()) - p.firstPoint;
            pending.push_back(p);
        }
        i = end;
    }
    // The new keys are already in ascending order, as the next step's walk requires. A pair
    // without entries this step is gone from the list and can begin again later.
    touching.swap(currentKeys);
}

// Takes null, so the result of a `Ref` can be passed straight in. The `m_world` test rejects a
// collider that no longer belongs to this world.
bool PhysicsWorld::Impl::Usable(const Collider* c) const {
    return c != nullptr && c->m_world == &owner && c->isActiveAndEnabled() && !c->IsDestroying() &&
           !ObjectDestroying(c->gameObject());
}

// Calls the behaviours on the collider's own object first, then those on its rigid body's object
// if that is a different one. Both colliders are tested again before every call, because the
// previous callback may have disabled or destroyed either.
template <class F>
void PhysicsWorld::Impl::SendTo(Collider& self, Collider& other, F&& call) {
    Ref<Collider> selfRef(&self), otherRef(&other);
    GameObject* objects[2] = {self.gameObject(), nullptr};
    if (Rigidbody* rb = self.attachedRigidbody(); rb && rb->gameObject() != objects[0]) {
        objects[1] = rb->gameObject();
    }
    for (GameObject* o : objects) {
        if (o == nullptr || !Usable(selfRef.Get()) || !Usable(otherRef.Get())) {
            continue;
        }
        // A snapshot: callbacks may add and remove components.
        const size_t start = receivers.size();
        // `receivers` is used like a stack: this call appends from `start` and later cuts back to
        // it, leaving earlier entries alone.
        for (const auto& c : o->components()) {
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
                receivers.push_back(Ref<Behaviour>(b));
            }
        }
        const size_t end = receivers.size();
        for (size_t i = start; i < end; ++i) {
            Behaviour* b = receivers[i].Get();
            if (b == nullptr || !b->isActiveAndEnabled() || b->IsDestroying()) {
                continue;
            }
            if (!Usable(selfRef.Get()) || !Usable(otherRef.Get())) {
                // Leaves only the inner loop, so the list is still cut back below; the test at the
                // top of the outer loop then skips the other object.
                break;
            }
            call(*b, *otherRef.Get());
        }
        receivers.resize(start);
    }
}

// Both colliders must be alive, which `Deliver` checks just before. Records are stored from a's
// side, so b's view negates normals and impulses but not the separation.
void PhysicsWorld::Impl::FillCollision(const PendingContact& p, bool sideA) {
    Collider* self = sideA ? p.a.Get() : p.b.Get();
    Collider* other = sideA ? p.b.Get() : p.a.Get();
    const float sign = sideA ? 1.f : -1.f;
    collision.collider = other;
    collision.rigidbody = other->attachedRigidbody();
    collision.thisCollider = self;
    collision.contacts.clear();
    for (uint32_t i = 0; i < p.pointCount; ++i) {
        const PointRecord& r = points[p.firstPoint + i];
        collision.contacts.push_back(
            {r.point, r.normal * sign, r.separation, r.impulse * sign, self, other});
    }
    collision.impulse = p.impulseOnA * sign;
    // The other collider's velocity minus one's own: if `a` is still and `b` falls at (0, -3, 0),
    // `a` is given (0, -3, 0) and `b` (0, 3, 0).
    collision.relativeVelocity = sideA ? p.velocityB - p.velocityA : p.velocityA - p.velocityB;
}

// Pairs go out in key order, so in registration order, and within a pair `a` is told before `b`.
void PhysicsWorld::Impl::Deliver() {
    ++deliveringDepth;
    // `pending` may not change under us: a callback cannot run another step.
    for (size_t i = 0; i < pending.size(); ++i) {
        const PendingContact& p = pending[i];
        Collider* a = p.a.Get();
        Collider* b = p.b.Get();
        // A callback for an earlier pair may have made either collider unusable; then neither side
        // hears of this one.
        if (!Usable(a) || !Usable(b)) {
            continue;
        }
        if (p.trigger) {
            SendTo(*a, *b,
                   [](Behaviour& r, Collider& other) { BehaviourEvents::TriggerEnter(r, other); });
            if (Usable(p.a.Get()) && Usable(p.b.Get())) {
                SendTo(*b, *a, [](Behaviour& r, Collider& other) {
                    BehaviourEvents::TriggerEnter(r, other);
                });
            }
            continue;
        }
        for (bool sideA : {true, false}) {
            Collider* self = sideA ? p.a.Get() : p.b.Get();
            Collider* other = sideA ? p.b.Get() : p.a.Get();
            if (!Usable(self) || !Usable(other)) {
                break;
            }
            // Refilled for each side, since both views share the one `collision` object.
            FillCollision(p, sideA);
            SendTo(*self, *other, [this](Behaviour& r, Collider&) {
                BehaviourEvents::CollisionEnter(r, collision);
            });
        }
    }
    --deliveringDepth;
}

}  // namespace Engine
