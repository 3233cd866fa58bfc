/*
 * Keeps a Bullet world in step with the game's colliders and rigidbodies. Components register here
 * as slot and body records, and most later changes merely mark a record dirty. Flush then decides
 * which body owns a collider, rebuilds the dirty Bullet objects and pushes poses, velocities and
 * forces in. Step runs Flush, advances Bullet once, writes the new poses back to the transforms
 * and then handles contacts. The records outlive the Bullet world, so it can be dropped around
 * scene changes and built again by the next Flush. Stored transform versions tell moves made by
 * game code from those written back here.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace Engine {

namespace {

constexpr float kFriction = 0.6f;
// Bullet takes a mass of 0 to mean an immovable body, so a dynamic body keeps at least this much.
constexpr float kMinMass = 1e-7f;
// The floor for half extents and radii, so that a zero size or scale still gives a shape with some
// volume.
constexpr float kMinExtent = 1e-4f;

// Distances are compared squared, so 1e-10 means 1e-5 units. The dot product is taken without its
// sign because q and -q are the same rotation.
bool Near(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-10f &&
           std::abs(std::abs(a.getRotation().dot(b.getRotation())) - 1.f) < 1e-7f;
}

bool NearPose(const Vector3& p, const Quaternion& q, const Vector3& p2, const Quaternion& q2) {
    const Vector3 d = p - p2;
    return glm::dot(d, d) < 1e-10f && std::abs(std::abs(glm::dot(q, q2)) - 1.f) < 1e-7f;
}

// The layer rule for two colliders inside compound bodies (Bullet asks per child pair).
bool ChildPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1) {
    // The cast relies on EnsureShape, which stores the owning slot in the user pointer of a
    // collider's shape. Compound parents get no user pointer and so come out as null.
    const auto* a = static_cast<const ColliderSlot*>(s0->getUserPointer());
    const auto* b = static_cast<const ColliderSlot*>(s1->getUserPointer());
    if (a == nullptr || b == nullptr || a->matrix == nullptr) {
        return true;  // query shapes and compound parents
    }
    // A compound body enters the broadphase with the layers of its solids merged, so a pair can
    // get this far although these two children's layers do not meet.
    return a->matrix->Meets(a->layer, b->layer);
}

// Turns a collider's local size into world size. Signs are dropped from both size and scale, so a
// mirrored object gets the same shape as an unmirrored one.
ScaledShape Scale(const ColliderShape& s, const Vector3& lossy) {
    const Vector3 a = glm::abs(lossy);
    ScaledShape out;
    out.kind = s.kind;
    switch (s.kind) {
        case ColliderShape::Kind::Box:
            out.halfExtents = glm::max(glm::abs(s.size) * a * 0.5f, Vector3(kMinExtent));
            break;
        case ColliderShape::Kind::Sphere:
            // A sphere cannot stretch, so the largest axis wins: radius 0.5 under scale (1, 2, 3)
            // becomes 1.5.
            out.radius = std::max(std::abs(s.radius) * std::max({a.x, a.y, a.z}), kMinExtent);
            break;
        case ColliderShape::Kind::Capsule: {
            const int axis = std::clamp(s.direction, 0, 2);
            float perpendicular = 0.f;
            for (int i = 0; i < 3; ++i) {
                if (i != axis) {
                    perpendicular = std::max(perpendicular, a[i]);
                }
            }
            out.direction = axis;
            out.radius = std::max(std::abs(s.radius) * perpendicular, kMinExtent);
            // The height counts the round caps, so the radius comes off each end. With direction
            // 1, radius 0.5, height 2 and scale (1, 2, 3), the radius is 0.5 * 3 = 1.5 and the
            // half height 2 * 2 * 0.5 - 1.5 = 0.5. If the caps use up the whole height the result
            // is 0 and the capsule is a sphere.
            out.halfHeight = std::max(std::abs(s.height) * a[axis] * 0.5f - out.radius, 0.f);
            break;
        }
    }
    return out;
}

std::unique_ptr<btCollisionShape> MakeShape(const ScaledShape& s) {
    switch (s.kind) {
        case ColliderShape::Kind::Box: {
            auto box = std::make_unique<btBoxShape>(ToBt(s.halfExtents));
            // Bullet keeps the margin inside the box; a thin box needs a thinner margin.
            const float smallest = std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z});
            // A smallest half extent of 0.01 gives a margin of 0.005, while 0.5 gives the usual
            // 0.04.
            box->setMargin(std::min(0.04f, smallest * 0.5f));
            return box;
        }
        case ColliderShape::Kind::Sphere:
            return std::make_unique<btSphereShape>(s.radius);
        case ColliderShape::Kind::Capsule:
            // Bullet's capsules take the length of the straight part without the caps, which is
            // twice halfHeight. The class without a suffix lies along Y.
            if (s.direction == 0) {
                return std::make_unique<btCapsuleShapeX>(s.radius, s.halfHeight * 2.f);
            }
            if (s.direction == 2) {
                return std::make_unique<btCapsuleShapeZ>(s.radius, s.halfHeight * 2.f);
            }
            return std::make_unique<btCapsuleShape>(s.radius, s.halfHeight * 2.f);
    }
    return nullptr;
}

// Bullet multiplies velocity by (1 - damping)^dt, so a damping of 1 - e^-k makes it decay as e^(-k
// * dt), whatever the step length. A drag of 1 gives 0.632, which over a step of 0.02 s leaves
// about 98% of the velocity. Negative drag counts as 0.
float Damping(float perSecond) {
    return std::clamp(1.f - std::exp(-std::max(perSecond, 0.f)), 0.f, 1.f);
}

// Bullet skips a pair when neither object is active, so this decides whether a static object is
// tested against sleeping bodies. The forced call sets the state whatever it was before.
void SetStaticActive(btCollisionObject& o, bool active) {
    o.forceActivationState(active ? ACTIVE_TAG : ISLAND_SLEEPING);
}

}  // namespace

// The tolerance is absolute up to 1 and relative above it (1e-4 at a size of 100), so rounding in
// the world scale does not cause a rebuild.
bool ScaledShape::SameAs(const ScaledShape& o) const {
    auto near = [](float a, float b) {
        return std::abs(a - b) <= 1e-6f * std::max(1.f, std::abs(a));
    };
    return kind == o.kind && direction == o.direction && near(radius, o.radius) &&
           near(halfHeight, o.halfHeight) && near(halfExtents.x, o.halfExtents.x) &&
           near(halfExtents.y, o.halfExtents.y) && near(halfExtents.z, o.halfExtents.z);
}

// The radius of the largest sphere that fits inside the shape. RebuildBody uses it as the default
// for continuous collision.
float ScaledShape::InscribedRadius() const {
    if (kind == ColliderShape::Kind::Box) {
        return std::min({halfExtents.x, halfExtents.y, halfExtents.z});
    }
    return radius;
}

// A capsule is a full sphere plus a cylinder of length 2 * halfHeight. With radius 0.5 and half
// height 0.5 that is 0.524 + 0.785 = 1.309. RebuildBody weighs colliders by this to place the
// centre of mass.
float ScaledShape::Volume() const {
    switch (kind) {
        case ColliderShape::Kind::Box:
            return 8.f * halfExtents.x * halfExtents.y * halfExtents.z;
        case ColliderShape::Kind::Sphere:
            return 4.18879f * radius * radius * radius;
        case ColliderShape::Kind::Capsule:
            return 4.18879f * radius * radius * radius + 6.28319f * radius * radius * halfHeight;
    }
    return 0.f;
}

// Bullet's body frame is the object's pose times `principal`, so the inverse leads back to the
// object. A kinematic body is read from its motion state, because SyncBody puts the target pose
// there before Bullet's own transform reaches it.
btTransform BodyRecord::ObjectPose() const {
    const btTransform frame = kinematic && motion ? motion->pose : body->getWorldTransform();
    return frame * principal.inverse();
}

// The rules that depend on bodies rather than layers. The user indices are filled in by
// RebuildBody and RebuildSlotObject; the second one is the owning body's sequence number, or 0 for
// a collider without a body.
bool PairAllowed(const btCollisionObject& o0, const btCollisionObject& o1) {
    const int f0 = o0.getUserIndex(), f1 = o1.getUserIndex();
    const int owner0 = o0.getUserIndex2(), owner1 = o1.getUserIndex2();
    if (owner0 != 0 && owner0 == owner1) {
        return false;  // two parts of one body
    }
    // This comes before the trigger rule, so a trigger without a body does not meet a static wall
    // either.
    if (((f0 | f1) & kHasBody) == 0) {
        return false;  // two static colliders
    }
    // For a trigger one body of either sort is enough, so a kinematic body sets off a static
    // trigger.
    if ((f0 | f1) & kTrigger) {
        return true;
    }
    // Solid pairs need a dynamic side. Kinematic against static, or against another kinematic
    // body, is dropped here.
    return ((f0 | f1) & kDynamic) != 0;
}

// An overlap callback replaces Bullet's own group and mask test, so that test is made here first,
// in both directions, before the rules about bodies.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0 ||
        (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0) {
        return false;
    }
    const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    return o0 != nullptr && o1 != nullptr && PairAllowed(*o0, *o1);
}

// Finds the collider behind a contact or query result. The child index counts only for compound
// shapes. The result is null for an index out of range and for the placeholder of a body without
// solids, so callers have to check it.
ColliderSlot* SlotOf(const btCollisionObject* object, int childIndex) {
    const btCollisionShape* shape = object->getCollisionShape();
    if (shape->isCompound()) {
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) {
            return nullptr;
        }
        shape = compound->getChildShape(childIndex);
    }
    return static_cast<ColliderSlot*>(shape->getUserPointer());
}

// ---------------------------------------------------------------------------------------
// The world's lifetime.

PhysicsWorld::PhysicsWorld() : PhysicsWorld(LayerCollisionMatrix::LoadDefault()) {}

// The two callbacks are Bullet globals shared by the whole process. Several worlds can live with
// that, because ChildPairAllowed finds the right matrix through the slot.
PhysicsWorld::PhysicsWorld(LayerCollisionMatrix matrix)
    : m_impl(std::make_unique<Impl>(*this)), m_matrix(matrix) {
    gCompoundChildShapePairCallback = ChildPairAllowed;
    gCompoundCompoundChildShapePairCallback = ChildPairAllowed;
}

PhysicsWorld::~PhysicsWorld() {
    m_impl->Teardown();
    // Components can outlive the world, so their pointers to it and to its records are cleared
    // before the records are freed.
    for (auto& s : m_impl->slots) {
        if (s->collider != nullptr) {
            s->collider->m_world = nullptr;
            s->collider->m_slot = nullptr;
        }
    }
    for (auto& b : m_impl->bodies) {
        if (b->rb != nullptr) {
            b->rb->m_world = nullptr;
            b->rb->m_record = nullptr;
        }
    }
}

PhysicsWorld* PhysicsWorld::Current() {
    Runtime* rt = Runtime::Current();
    return rt ? rt->GetSubsystem<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::OnFixedStep(float fixedDeltaTime) {
    m_impl->Step(fixedDeltaTime);
}

void PhysicsWorld::Step(float seconds) {
    m_impl->Step(seconds);
}

void PhysicsWorld::OnSceneUnloading(Scene&) {
    // The leaving objects unregister one by one; with no Bullet world that is cheap.
    m_impl->Teardown();
}

void PhysicsWorld::OnSceneLoaded(Scene&) {
    // A reused Bullet world does not step the same way twice; a fresh one does.
    m_impl->Teardown();
    m_impl->Flush();
}

void PhysicsWorld::SyncTransforms() {
    m_impl->Flush();
}

void PhysicsWorld::SetGravity(const Vector3& gravity) {
    m_gravity = gravity;
    // Without a Bullet world the stored value is enough, since EnsureWorld applies it to the next
    // one.
    if (m_impl->bullet) {
        m_impl->bullet->world.setGravity(ToBt(gravity));
        for (auto& b : m_impl->bodies) {
            // Bullet's own setGravity reaches only active bodies. Sleeping ones get the new value
            // here and are woken, since they may no longer be at rest under it.
            if (b->body && b->rb && b->rb->useGravity() && !b->kinematic) {
                b->body->setGravity(ToBt(gravity));
                b->body->activate(true);
            }
        }
    }
}

void PhysicsWorld::SetLayerMatrix(const LayerCollisionMatrix& matrix) {
    // The matrix is overwritten in place, so the pointers held by the slots stay valid.
    m_matrix = matrix;
    // Pairs are filtered when Bullet creates them, so every object goes in again.
    for (auto& b : m_impl->bodies) {
        b->dirty = true;
    }
    for (auto& s : m_impl->slots) {
        s->dirty = true;
    }
}

PhysicsWorld::Stats PhysicsWorld::stats() const {
    Stats st;
    for (const auto& b : m_impl->bodies) {
        // A record whose component has unregistered stays in the list until Compact runs, so it
        // must not be counted.
        if (b->rb != nullptr) {
            ++st.bodies;
            if (b->body && b->body->getActivationState() == ISLAND_SLEEPING) {
                ++st.sleepingBodies;
            }
        }
    }
    for (const auto& s : m_impl->slots) {
        st.colliders += s->collider != nullptr ? 1 : 0;
    }
    st.touchingPairs = static_cast<int>(m_impl->touching.size());
    st.worldsCreated = m_impl->worldsCreated;
    return st;
}

void* PhysicsWorld::bulletWorld() const {
    return m_impl->bullet ? &m_impl->bullet->world : nullptr;
}

void PhysicsWorld::Impl::EnsureWorld() {
    if (bullet) {
        return;
    }
    bullet = std::make_unique<PhysicsWorldState>();
    ++worldsCreated;
    bullet->world.setGravity(ToBt(owner.m_gravity));
    bullet->world.getPairCache()->setOverlapFilterCallback(&bullet->filter);
    // Static colliders get their boxes updated when they move, not every step.
    bullet->world.setForceUpdateAllAabbs(false);
    // The new world is empty, so marking the records dirty makes the rest of this Flush insert
    // them.
    for (auto& b : bodies) {
        b->dirty = true;
    }
    for (auto& s : slots) {
        s->dirty = true;
    }
}

// Bullet objects leave the world before they are freed, and a body goes before the motion state
// and compound shape it points to. Collider shapes stay in their slots. Without a world this does
// nothing, so repeated calls do no harm.
void PhysicsWorld::Impl::Teardown() {
    if (!bullet) {
        return;
    }
    for (auto& b : bodies) {
        if (b->body && b->inWorld) {
            bullet->world.removeRigidBody(b->body.get());
        }
        b->inWorld = false;
        b->body.reset();
        b->motion.reset();
        b->compound.reset();
        b->dirty = true;
    }
    for (auto& s : slots) {
        if (s->object && s->inWorld) {
            bullet->world.removeCollisionObject(s->object.get());
        }
        s->inWorld = false;
        s->object.reset();
        s->dirty = true;
    }
    wokenStatics.clear();
    bullet.reset();
}

// ---------------------------------------------------------------------------------------
// Registration (called from the components' OnEnable/OnDisable).

void PhysicsWorld::Register(Collider& c) {
    std::unique_ptr<ColliderSlot> slot;
    if (!m_impl->spareSlots.empty()) {
        slot = std::move(m_impl->spareSlots.back());
        m_impl->spareSlots.pop_back();
    } else {
        slot = std::make_unique<ColliderSlot>();
    }
    slot->collider = &c;
    // A reused record gets a fresh number too, so the order follows enabling and not memory reuse.
    // Colliders and bodies share the counter.
    slot->seq = ++m_impl->nextSeq;
    slot->matrix = &m_matrix;
    c.m_world = this;
    c.m_slot = slot.get();
    m_impl->slots.push_back(std::move(slot));
    // Which body owns the collider is settled in the next Flush, when other components enabled by
    // then are known as well.
    m_impl->structureDirty = true;
}

void PhysicsWorld::Unregister(Collider& c) {
    auto* s = static_cast<ColliderSlot*>(c.m_slot);
    c.m_world = nullptr;
    c.m_slot = nullptr;
    if (s == nullptr) {
        return;
    }
    // Bodies resting on a solid collider have to wake, or they would stay asleep in mid-air. A
    // trigger holds nothing up.
    m_impl->RemoveSlotObject(*s, !s->trigger);
    m_impl->Detach(*s);
    // The empty record stays in `slots` until Compact, so loops over the list check for a null
    // collider.
    s->collider = nullptr;
    m_impl->needCompact = true;
    m_impl->structureDirty = true;
}

void PhysicsWorld::ColliderChanged(Collider& c) {
    if (auto* s = static_cast<ColliderSlot*>(c.m_slot)) {
        s->dirty = true;
        // A version the transform is not expected to have makes the next Flush treat the collider
        // as moved and read its shape and offset again.
        s->version = ~uint64_t(0);
    }
}

void PhysicsWorld::Register(Rigidbody& rb) {
    std::unique_ptr<BodyRecord> b;
    if (!m_impl->spareBodies.empty()) {
        b = std::move(m_impl->spareBodies.back());
        m_impl->spareBodies.pop_back();
    } else {
        b = std::make_unique<BodyRecord>();
    }
    b->rb = &rb;
    b->seq = ++m_impl->nextSeq;
    rb.m_world = this;
    rb.m_record = b.get();
    m_impl->bodies.push_back(std::move(b));
    m_impl->structureDirty = true;
}

void PhysicsWorld::Unregister(Rigidbody& rb) {
    auto* b = static_cast<BodyRecord*>(rb.m_record);
    rb.m_world = nullptr;
    // With the record pointer gone, ResolveBody passes over this component and looks further up
    // the hierarchy.
    rb.m_record = nullptr;
    if (b == nullptr) {
        return;
    }
    // Keep the velocity for a later re-enable, as the body had it.
    if (b->body && !b->kinematic) {
        rb.m_velocity = FromBt(b->body->getLinearVelocity());
        rb.m_angularVelocity = FromBt(b->body->getAngularVelocity());
    }
    m_impl->RemoveBody(*b, true);
    // The colliders remain registered without a body. The next Flush gives them to a body further
    // up, or makes them static if there is none.
    for (auto* list : {&b->solids, &b->triggers}) {
        for (ColliderSlot* s : *list) {
            m_impl->RemoveSlotObject(*s, false);
            s->body = nullptr;
            s->dirty = true;
        }
        list->clear();
    }
    b->rb = nullptr;
    m_impl->needCompact = true;
    m_impl->structureDirty = true;
}

void PhysicsWorld::BodyChanged(Rigidbody& rb) {
    if (auto* b = static_cast<BodyRecord*>(rb.m_record)) {
        b->dirty = true;
    }
}

// Acts at once on a dynamic body that has been built, and otherwise does nothing. Sleep clears the
// velocities in Bullet and in the component, so that both agree.
void PhysicsWorld::BodyWake(Rigidbody& rb, bool wake) {
    auto* b = static_cast<BodyRecord*>(rb.m_record);
    if (b == nullptr || !b->body || b->kinematic) {
        return;
    }
    if (wake) {
        b->body->activate(true);
    } else {
        b->body->forceActivationState(ISLAND_SLEEPING);
        b->body->setLinearVelocity(btVector3(0, 0, 0));
        b->body->setAngularVelocity(btVector3(0, 0, 0));
        rb.m_velocity = Vector3(0.f);
        rb.m_angularVelocity = Vector3(0.f);
    }
}

bool PhysicsWorld::BodySleeping(const Rigidbody& rb) const {
    const auto* b = static_cast<const BodyRecord*>(rb.m_record);
    return b != nullptr && b->body && b->body->getActivationState() == ISLAND_SLEEPING;
}

// ---------------------------------------------------------------------------------------
// Structure.

BodyRecord* PhysicsWorld::Impl::ResolveBody(const Collider& c) const {
    // The search starts at the collider's own object and the nearest registered body wins. A
    // Rigidbody without a record is skipped, so a collider below it goes to the next one up. Null
    // means a static collider.
    for (const GameObject* o = c.gameObject(); o != nullptr; o = o->parentObject()) {
        for (const auto& comp : o->components()) {
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->m_record) {
                return static_cast<BodyRecord*>(rb->m_record);
            }
        }
    }
    return nullptr;
}

void PhysicsWorld::Impl::Detach(ColliderSlot& s) {
    RemoveSlotObject(s, !s.trigger);
    if (s.body == nullptr) {
        return;
    }
    for (auto* list : {&s.body->solids, &s.body->triggers}) {
        std::erase(*list, &s);
    }
    // RemoveBody takes the body out of the world but keeps the btRigidBody, so RebuildBody can
    // still read its velocity.
    if (!s.trigger) {
        s.body->dirty = true;
        // Its shape is part of the body's shape: take the body out until it is rebuilt.
        RemoveBody(*s.body, false);
    }
    s.body = nullptr;
}

void PhysicsWorld::Impl::Attach(ColliderSlot& s, BodyRecord* b) {
    s.body = b;
    s.dirty = true;
    if (b == nullptr) {
        return;
    }
    auto& list = s.trigger ? b->triggers : b->solids;
    // The lists stay sorted by sequence number: 4 goes between 2 and 5. The order of a compound's
    // children therefore does not depend on when a collider was attached.
    auto at = std::lower_bound(
        list.begin(), list.end(), &s,
        [](const ColliderSlot* x, const ColliderSlot* y) { return x->seq < y->seq; });
    list.insert(at, &s);
    if (!s.trigger) {
        b->dirty = true;
    }
}

// Wakes the dynamic bodies that share a contact manifold with the object, and only these direct
// neighbours. It must run before the object is moved or removed, because its manifolds are dropped
// then.
void PhysicsWorld::Impl::WakeTouching(const btCollisionObject* object) {
    if (!bullet) {
        return;
    }
    btCollisionDispatcher& d = bullet->dispatcher;
    for (int i = 0, n = d.getNumManifolds(); i < n; ++i) {
        const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        const btCollisionObject* other = nullptr;
        if (m->getBody0() == object) {
            other = m->getBody1();
        } else if (m->getBody1() == object) {
            other = m->getBody0();
        }
        if (other != nullptr && !other->isStaticOrKinematicObject()) {
            const_cast<btCollisionObject*>(other)->activate(true);
        }
    }
}

void PhysicsWorld::Impl::RemoveSlotObject(ColliderSlot& s, bool wake) {
    if (s.object && s.inWorld && bullet) {
        // Bullet's predictive contacts do not belong to the pair cache, so removing the object
        // would leave them pointing at it.
        bullet->world.ReleasePredictiveContactsOf(s.object.get());
        if (wake) {
            WakeTouching(s.object.get());
        }
        bullet->world.removeCollisionObject(s.object.get());
    }
    // Step walks this list after the simulation, so a slot that loses its object must not stay in
    // it.
    std::erase(wokenStatics, &s);
    s.inWorld = false;
    s.object.reset();
    s.dirty = true;
}

void PhysicsWorld::Impl::RemoveBody(BodyRecord& b, bool wake) {
    if (b.body && b.inWorld && bullet) {
        bullet->world.ReleasePredictiveContactsOf(b.body.get());
        if (wake) {
            WakeTouching(b.body.get());
        }
        bullet->world.removeRigidBody(b.body.get());
    }
    b.inWorld = false;
    b.dirty = true;
}

// Replacing a shape frees the old one, so callers first drop the Bullet object that uses it. The
// dirty flag is left for the caller to clear.
void PhysicsWorld::Impl::EnsureShape(ColliderSlot& s) {
    if (!s.btShape || s.dirty) {
        s.btShape = MakeShape(s.shape);
        s.btShape->setUserPointer(&s);
    }
}

void PhysicsWorld::Impl::RebuildBody(BodyRecord& b) {
    Rigidbody& rb = *b.rb;
    // `kinematic` still describes the old body here; it is updated once that body is gone.
    if (b.body && !b.kinematic) {
        rb.m_velocity = FromBt(b.body->getLinearVelocity());
        rb.m_angularVelocity = FromBt(b.body->getAngularVelocity());
    }
    RemoveBody(b, true);
    b.body.reset();
    b.compound.reset();
    b.motion.reset();
    for (ColliderSlot* s : b.solids) {
        EnsureShape(*s);
        s->dirty = false;
    }

    b.kinematic = rb.isKinematic();
    Transform* t = rb.transform();
    const btTransform objectPose = ToBt(t->position(), t->rotation());
    btCollisionShape* shape = nullptr;
    int group = 0, mask = 0;
    // A body carries the union of its solids' layers: layers 3 and 5 give group 8 | 32 = 40. A
    // body without solids ends up with group and mask 0, so its placeholder shape meets nothing.
    for (const ColliderSlot* s : b.solids) {
        group |= int(1u << s->layer);
        mask |= int(owner.m_matrix.Row(s->layer));
    }
    if (b.solids.size() == 1) {
        shape = b.solids[0]->btShape.get();
        // A single collider needs no compound: the body frame is simply the collider's frame,
        // which puts the centre of mass at its centre.
        b.principal = b.solids[0]->offset;
    } else if (b.solids.size() > 1) {
        // The centre of mass at the volume-weighted centre of the colliders.
        btVector3 centre(0, 0, 0);
        float volume = 0.f;
        for (const ColliderSlot* s : b.solids) {
            // With volume 1 at x = 0 and volume 3 at x = 4 the centre is 12 / 4 = 3, and the
            // children then sit at -3 and 1 in the body frame. The floor keeps the division below
            // from being by zero.
            const float v = std::max(s->shape.Volume(), 1e-9f);
            centre += s->offset.getOrigin() * v;
            volume += v;
        }
        b.principal = btTransform(btQuaternion::getIdentity(), centre / volume);
        b.compound = std::make_unique<btCompoundShape>(true, int(b.solids.size()));
        const btTransform toPrincipal = b.principal.inverse();
        for (ColliderSlot* s : b.solids) {
            b.compound->addChildShape(toPrincipal * s->offset, s->btShape.get());
        }
        shape = b.compound.get();
    } else {
        if (!b.placeholder) {
            b.placeholder = std::make_unique<btSphereShape>(0.5f);
        }
        shape = b.placeholder.get();
        b.principal = btTransform::getIdentity();
    }

    const float mass = b.kinematic ? 0.f : std::max(rb.m_mass, kMinMass);
    btVector3 inertia(0, 0, 0);
    if (!b.kinematic) {
        // Without solids there is no shape to take inertia from. A made-up value in proportion to
        // the mass still lets torque turn the body.
        if (b.solids.empty()) {
            inertia = btVector3(1, 1, 1) * mass;
        } else {
            shape->calculateLocalInertia(mass, inertia);
        }
    }
    const btTransform start = objectPose * b.principal;
    // When there is a motion state, Bullet's constructor asks it for the start pose, so the pose
    // has to be set first.
    if (b.kinematic) {
        b.motion = std::make_unique<KinematicMotionState>();
        b.motion->pose = start;
    }
    btRigidBody::btRigidBodyConstructionInfo info(mass, b.motion.get(), shape, inertia);
    info.m_startWorldTransform = start;
    info.m_friction = kFriction;
    info.m_restitution = 0.f;
    info.m_linearDamping = Damping(rb.m_drag);
    info.m_angularDamping = Damping(rb.m_angularDrag);
    b.body = std::make_unique<btRigidBody>(info);
    btRigidBody& body = *b.body;
    if (b.kinematic) {
        body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // An idle kinematic body would fall asleep and then ignore later moves.
        body.setActivationState(DISABLE_DEACTIVATION);
    }
    if (!rb.m_useGravity) {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    const RigidbodyConstraints c = rb.m_constraints;
    body.setLinearFactor(btVector3(HasFlag(c, RigidbodyConstraints::FreezePositionX) ? 0 : 1,
                                   HasFlag(c, RigidbodyConstraints::FreezePositionY) ? 0 : 1,
                                   HasFlag(c, RigidbodyConstraints::FreezePositionZ) ? 0 : 1));
    body.setAngularFactor(btVector3(HasFlag(c, RigidbodyConstraints::FreezeRotationX) ? 0 : 1,
                                    HasFlag(c, RigidbodyConstraints::FreezeRotationY) ? 0 : 1,
                                    HasFlag(c, RigidbodyConstraints::FreezeRotationZ) ? 0 : 1));
    // Bullet sweeps only a single convex shape; a compound body gets the trigger sweep alone.
    if (!b.kinematic && rb.m_collisionDetection != CollisionDetectionMode::Discrete &&
        b.solids.size() == 1) {
        // Bullet sweeps a body only when it moves further than the threshold in one step. Half
        // extents (0.5, 0.1, 0.5) give 0.1: at 10 units/s and a step of 0.02 s the body moves 0.2
        // and is swept, at 4 units/s it moves 0.08 and is not.
        const float inscribed = b.solids[0]->shape.InscribedRadius();
        body.setCcdMotionThreshold(rb.m_ccdMotionThreshold > 0.f ? rb.m_ccdMotionThreshold
                                                                 : inscribed);
        body.setCcdSweptSphereRadius(rb.m_ccdSweptSphereRadius > 0.f ? rb.m_ccdSweptSphereRadius
                                                                     : inscribed);
    }
    if (!b.kinematic) {
        body.setLinearVelocity(ToBt(rb.m_velocity));
        body.setAngularVelocity(ToBt(rb.m_angularVelocity));
    }
    body.setUserPointer(&b);
    // PairAllowed reads these flags. The body's triggers carry the same sequence number, which
    // keeps them from meeting their own body.
    body.setUserIndex(kBodyObject | kHasBody | (b.kinematic ? 0 : kDynamic));
    body.setUserIndex2(int(b.seq));
    bullet->world.addRigidBody(&body, group, mask);
    if (!rb.m_useGravity) {
        body.setGravity(btVector3(0, 0, 0));
    }
    b.inWorld = true;
    b.dirty = false;
    // Storing the pose just used keeps SyncBody, later in the same Flush, from taking it for a
    // teleport.
    b.version = t->changeVersion();
    b.lastPosition = t->position();
    b.lastRotation = t->rotation();
    b.nested = false;
    for (const GameObject* o = rb.gameObject()->parentObject(); o != nullptr;
         o = o->parentObject()) {
        b.nested = b.nested || o->GetComponent<Rigidbody>() != nullptr;
    }
    // Its triggers follow the new body.
    for (ColliderSlot* s : b.triggers) {
        // Their flags and pose derive from the body. Flush rebuilds slots after bodies, so they
        // are renewed in the same pass.
        s->dirty = true;
    }
}

void PhysicsWorld::Impl::RebuildSlotObject(ColliderSlot& s) {
    RemoveSlotObject(s, !s.trigger);
    EnsureShape(s);
    s.dirty = false;
    s.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *s.object;
    o.setCollisionShape(s.btShape.get());
    // `offset` has two meanings: relative to the body when there is one, otherwise the collider's
    // pose in the world.
    o.setWorldTransform(s.body && s.body->body ? s.body->ObjectPose() * s.offset : s.offset);
    // A trigger on a moving body is static to Bullet as well; Flush moves it by hand.
    o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                        (s.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    o.setFriction(kFriction);
    o.setUserPointer(&s);
    int flags = s.trigger ? kTrigger : 0;
    if (s.body != nullptr) {
        flags |= kHasBody | (s.body->kinematic ? 0 : kDynamic);
    }
    o.setUserIndex(flags);
    o.setUserIndex2(s.body ? int(s.body->seq) : 0);
    bullet->world.addCollisionObject(&o, int(1u << s.layer), int(owner.m_matrix.Row(s.layer)));
    s.inWorld = true;
    // Active for its first step, so that it meets resting bodies it was placed on.
    SetStaticActive(o, true);
    wokenStatics.push_back(&s);
}

void PhysicsWorld::Impl::Teleport(BodyRecord& b, const btTransform& objectPose) {
    btRigidBody& body = *b.body;
    const btTransform frame = objectPose * b.principal;
    // The neighbours are found through contacts at the old place, so this comes before the move.
    WakeTouching(&body);
    if (b.kinematic) {
        body.setWorldTransform(frame);
        body.setInterpolationWorldTransform(frame);  // no push velocity from a jump
        b.motion->pose = frame;
    } else {
        body.setCenterOfMassTransform(frame);
        body.activate(true);
    }
    // Boxes are not all refreshed automatically in this world, and a query may come before the
    // next step.
    bullet->world.updateSingleAabb(&body);
    // Stale points from the old place must not count as contacts at the new one.
    bullet->broadphase.getOverlappingPairCache()->cleanProxyFromPairs(body.getBroadphaseHandle(),
                                                                      &bullet->dispatcher);
}

void PhysicsWorld::Impl::SyncBody(BodyRecord& b) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    Transform* t = rb.transform();
    const uint64_t v = t->changeVersion();
    // WriteBack stores the version after its own writes, so a difference means something else
    // touched the transform. The version may change without the pose changing, hence the second
    // test before a teleport.
    if (v != b.version) {
        const Vector3 p = t->position();
        const Quaternion q = t->rotation();
        if (!NearPose(p, q, b.lastPosition, b.lastRotation)) {
            Teleport(b, ToBt(p, q));
        }
        b.lastPosition = p;
        b.lastRotation = q;
        b.version = v;
        b.nested = false;
        for (const GameObject* o = rb.gameObject()->parentObject(); o; o = o->parentObject()) {
            b.nested = b.nested || o->GetComponent<Rigidbody>() != nullptr;
        }
    }
    b.moved = false;
    if (b.kinematic) {
        if (rb.m_hasMovePosition || rb.m_hasMoveRotation) {
            const Vector3 p = rb.m_hasMovePosition ? rb.m_movePosition : b.lastPosition;
            const Quaternion q = rb.m_hasMoveRotation ? rb.m_moveRotation : b.lastRotation;
            // The target goes into the motion state and not straight into the body. Bullet picks
            // it up during the step and derives a velocity from the difference, so the body pushes
            // what it meets, unlike after a Teleport.
            b.motion->pose = ToBt(p, q) * b.principal;
            b.moved = true;
        } else {
            b.motion->pose = ToBt(b.lastPosition, b.lastRotation) * b.principal;
        }
    } else {
        if (rb.m_hasMovePosition || rb.m_hasMoveRotation) {
            const Vector3 p = rb.m_hasMovePosition ? rb.m_movePosition : b.lastPosition;
            const Quaternion q = rb.m_hasMoveRotation ? rb.m_moveRotation : b.lastRotation;
            Teleport(b, ToBt(p, q));
            t->SetPositionAndRotation(p, q);
            // The pose is read back because under a parent it may differ slightly from the one
            // set, and the later comparison is with the transform.
            b.lastPosition = t->position();
            b.lastRotation = t->rotation();
            b.version = t->changeVersion();
        }
        bool wake = false;
        // Velocities that were set go in before impulses and velocity changes, so those add to the
        // new value.
        if (rb.m_velocitySet) {
            body.setLinearVelocity(ToBt(rb.m_velocity));
            wake = true;
        }
        if (rb.m_angularVelocitySet) {
            body.setAngularVelocity(ToBt(rb.m_angularVelocity));
            wake = true;
        }
        const float mass = std::max(rb.m_mass, kMinMass);
        // Bullet divides an impulse by the mass, so a velocity change is multiplied by it first: a
        // change of 3 at mass 2 is an impulse of 6 and comes out as 3 again.
        const Vector3 impulse = rb.m_impulse + rb.m_velocityChange * mass;
        if (impulse != Vector3(0.f)) {
            body.applyCentralImpulse(ToBt(impulse));
            wake = true;
        }
        // Bullet keeps forces until a step has used them, so a Flush made for a query does not
        // lose them.
        const Vector3 force = rb.m_force + rb.m_acceleration * mass;
        if (force != Vector3(0.f)) {
            body.applyCentralForce(ToBt(force));
            wake = true;
        }
        if (rb.m_angularImpulse != Vector3(0.f)) {
            body.applyTorqueImpulse(ToBt(rb.m_angularImpulse));
            wake = true;
        }
        if (rb.m_angularVelocityChange != Vector3(0.f)) {
            // Setting the velocity directly leaves inertia out of it, but also bypasses the
            // rotation constraints, so the angular factor is applied by hand.
            body.setAngularVelocity(body.getAngularVelocity() +
                                    ToBt(rb.m_angularVelocityChange) * body.getAngularFactor());
            wake = true;
        }
        if (rb.m_torque != Vector3(0.f)) {
            body.applyTorque(ToBt(rb.m_torque));
            wake = true;
        }
        if (rb.m_angularAcceleration != Vector3(0.f)) {
            // The acceleration is turned into the velocity gained in one fixed step: 10 rad/s²
            // over 0.02 s gives 0.2 rad/s.
            const Vector3 change = rb.m_angularAcceleration * Time::fixedDeltaTime();
            body.setAngularVelocity(body.getAngularVelocity() +
                                    ToBt(change) * body.getAngularFactor());
            wake = true;
        }
        if (wake || rb.m_wakeRequested) {
            body.activate(true);
        }
        // Sleep comes last, so it wins over a wake in the same Flush and cancels the velocities
        // applied above.
        if (rb.m_sleepRequested) {
            body.forceActivationState(ISLAND_SLEEPING);
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
        }
    }
    // Requests are cleared as soon as they are handed over, so several Flushes before a step do
    // not apply them twice.
    rb.m_hasMovePosition = rb.m_hasMoveRotation = false;
    rb.m_velocitySet = rb.m_angularVelocitySet = false;
    rb.m_sleepRequested = rb.m_wakeRequested = false;
    rb.m_force = rb.m_acceleration = rb.m_impulse = rb.m_velocityChange = Vector3(0.f);
    rb.m_torque = rb.m_angularAcceleration = rb.m_angularImpulse = rb.m_angularVelocityChange =
        Vector3(0.f);
    // Taken last, so the state before the step includes the teleports and velocity changes above.
    b.stepStart = body.getWorldTransform();
    b.preVelocity = FromBt(body.getLinearVelocity());
}

// Moves unregistered records to the spare lists, reset to their defaults. Moving leaves null
// pointers behind, and erasing those keeps the others in registration order.
void PhysicsWorld::Impl::Compact() {
    for (auto& s : slots) {
        if (s->collider == nullptr) {
            *s = ColliderSlot{};
            spareSlots.push_back(std::move(s));
        }
    }
    std::erase(slots, nullptr);
    for (auto& b : bodies) {
        if (b->rb == nullptr) {
            // The lists keep their room for the next body.
            std::vector<ColliderSlot*> solids = std::move(b->solids);
            std::vector<ColliderSlot*> triggers = std::move(b->triggers);
            *b = BodyRecord{};
            solids.clear();
            triggers.clear();
            b->solids = std::move(solids);
            b->triggers = std::move(triggers);
            spareBodies.push_back(std::move(b));
        }
    }
    std::erase(bodies, nullptr);
    needCompact = false;
}

void PhysicsWorld::Impl::Flush() {
    EnsureWorld();
    const bool structure = structureDirty;
    structureDirty = false;

    // (1) What game code changed: attachment, layer, trigger switch, shape, pose.
    for (auto& sp : slots) {
        ColliderSlot& s = *sp;
        if (s.collider == nullptr) {
            continue;
        }
        Collider& c = *s.collider;
        Transform* t = c.transform();
        const uint64_t v = t->changeVersion();
        const bool moved = v != s.version;
        // A newly registered or removed body can change the owner of many colliders, so a
        // structural change resolves them all again.
        if (structure || moved) {
            BodyRecord* b = ResolveBody(c);
            if (b != s.body) {
                Detach(s);
                Attach(s, b);
            }
        }
        const int layer = c.gameObject()->layer();
        const bool trigger = c.isTrigger();
        if (layer != s.layer || trigger != s.trigger) {
            BodyRecord* b = s.body;
            // Detach must see the old trigger value, which tells it whether the body's shape is
            // affected. The new values are set only between Detach and Attach.
            Detach(s);
            s.layer = layer;
            s.trigger = trigger;
            Attach(s, b);
        }
        if (!moved && !s.dirty) {
            continue;
        }
        const ColliderShape cs = c.shape();
        const ScaledShape scaled = Scale(cs, t->lossyScale());
        if (!s.btShape || !scaled.SameAs(s.shape)) {
            s.shape = scaled;
            s.dirty = true;
        }
        const btTransform frame = ToBt(t->TransformPoint(cs.center), t->rotation());
        if (s.body != nullptr) {
            Transform* bt = s.body->rb->transform();
            // With the body at x = 10 and the collider at x = 12 the offset is 2. If both move by
            // 5 it is still 2, so a collider carried along by its body causes no rebuild.
            const btTransform offset = ToBt(bt->position(), bt->rotation()).inverse() * frame;
            if (!Near(offset, s.offset)) {
                s.offset = offset;
                if (!s.trigger) {
                    s.body->dirty = true;
                }
            }
        } else if (!Near(frame, s.offset)) {
            s.offset = frame;
            // A static collider that only moved keeps its Bullet object. Bodies touching it at the
            // old place are woken, and it stays active for one step to meet sleeping bodies at the
            // new one.
            if (s.object && s.inWorld && !s.dirty) {
                if (!s.trigger) {
                    WakeTouching(s.object.get());
                }
                s.object->setWorldTransform(frame);
                bullet->world.updateSingleAabb(s.object.get());
                SetStaticActive(*s.object, true);
                wokenStatics.push_back(&s);
            }
        }
        s.version = v;
        // A solid collider on a body has no Bullet object of its own, so its change can only take
        // effect by rebuilding the body.
        if (s.dirty && s.body != nullptr && !s.trigger) {
            s.body->dirty = true;
        }
    }

    // (2) Rebuild what changed, bodies first, in registration order.
    for (auto& b : bodies) {
        // Bodies come first because RebuildSlotObject reads the owner's pose and kinematic flag
        // for a trigger.
        if (b->rb != nullptr && (b->dirty || !b->inWorld)) {
            RebuildBody(*b);
        }
    }
    for (auto& s : slots) {
        if (s->collider == nullptr) {
            continue;
        }
        const bool ownObject = s->trigger || s->body == nullptr;
        if (ownObject && (s->dirty || !s->object)) {
            RebuildSlotObject(*s);
        }
    }
    if (needCompact) {
        Compact();
    }

    // (3) Poses, moves, velocities and forces of the bodies; triggers follow their bodies.
    for (auto& b : bodies) {
        if (b->rb == nullptr || !b->body) {
            continue;
        }
        SyncBody(*b);
        if (b->triggers.empty()) {
            continue;
        }
        // Read after SyncBody, so the triggers of a kinematic body already stand at its target
        // pose.
        const btTransform pose = b->ObjectPose();
        // Triggers sleep and wake with their body, so those on a resting body cost no tests
        // against other resting objects.
        const bool active = b->body->isActive();
        for (ColliderSlot* s : b->triggers) {
            if (s->object) {
                s->object->setWorldTransform(pose * s->offset);
                bullet->world.updateSingleAabb(s->object.get());
                SetStaticActive(*s->object, active);
            }
        }
    }
}

// ---------------------------------------------------------------------------------------
// The step.

void PhysicsWorld::Impl::Step(float dt) {
    if (dt <= 0.f) {
        return;
    }
    Flush();
    // One substep of exactly `dt`, so Bullet has no time left over to carry forward or
    // interpolate.
    bullet->world.stepSimulation(dt, 1, dt);
    for (ColliderSlot* s : wokenStatics) {
        // Triggers on a body are left out, since Flush sets their activity from the body.
        if (s->object && s->body == nullptr) {
            SetStaticActive(*s->object, false);
        }
    }
    wokenStatics.clear();
    // The poses are written first, so the contact stages after it find the transforms already up
    // to date.
    WriteBack();
    CollectContacts();
    BuildPending();
    Deliver();
}

void PhysicsWorld::Impl::WriteBack() {
    // Parents before children, so that a nested body is placed under its parent's new pose.
    writeOrder.clear();
    for (auto& b : bodies) {
        if (b->rb == nullptr || !b->body) {
            continue;
        }
        Rigidbody& rb = *b->rb;
        rb.m_velocity = FromBt(b->body->getLinearVelocity());
        rb.m_angularVelocity = FromBt(b->body->getAngularVelocity());
        // Sleeping bodies and kinematic ones that were not asked to move are not written, so their
        // transform versions do not change and the next Flush can pass over them.
        if (b->kinematic ? b->moved : b->body->isActive()) {
            writeOrder.push_back(b.get());
        }
    }
    // The stable form keeps registration order within both groups.
    std::stable_partition(writeOrder.begin(), writeOrder.end(),
                          [](const BodyRecord* b) { return !b->nested; });
    for (BodyRecord* b : writeOrder) {
        const btTransform pose = b->ObjectPose();
        b->rb->transform()->SetPositionAndRotation(FromBt(pose.getOrigin()),
                                                   FromBt(pose.getRotation()));
    }
    // A separate loop, because writing a parent also moves the objects below it. Versions are read
    // once the writes are finished, or a nested body would look moved by game code.
    for (BodyRecord* b : writeOrder) {
        Transform* t = b->rb->transform();
        b->version = t->changeVersion();
        b->lastPosition = t->position();
        b->lastRotation = t->rotation();
        for (auto* list : {&b->solids, &b->triggers}) {
            for (ColliderSlot* s : *list) {
                // The colliders went along with their body, so their new versions are stored too
                // and the next Flush does not work out their offsets again.
                s->version = s->collider->transform()->changeVersion();
            }
        }
    }
}

}  // namespace Engine
