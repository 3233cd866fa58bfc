#pragma once

// The Bullet side of `PhysicsWorld`, shared by its source files only.

#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereBoxAlgorithm.h"

namespace Engine {

inline btVector3 ToBt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}
inline btTransform ToBt(const Vector3& p, const Quaternion& q) {
    return btTransform(ToBt(q), ToBt(p));
}

/// Flags kept in `btCollisionObject::getUserIndex()`; the pair rules read only these.
enum ObjectFlags : int {
    kTrigger = 1,     // no contact response
    kHasBody = 2,     // a rigid body or a trigger that belongs to one
    kDynamic = 4,     // that body is dynamic
    kBodyObject = 8,  // the body itself (user pointer: BodyRecord)
};

/// A collider's shape with the object's scale applied.
struct ScaledShape {
    ColliderShape::Kind kind = ColliderShape::Kind::Box;
    Vector3 halfExtents{0.5f};
    float radius = 0.5f;
    float halfHeight = 0.f;  // capsule: half the cylinder between the caps
    int direction = 1;
    bool SameAs(const ScaledShape& o) const;
    float InscribedRadius() const;
    float Volume() const;
};

struct BodyRecord;
struct PhysicsWorldState;

/// The world's record of one registered collider.
struct ColliderSlot {
    Collider* collider = nullptr;  // null once unregistered (the record dies at the next flush)
    uint32_t seq = 0;              // registration order; never reused within a world
    BodyRecord* body = nullptr;    // the body it belongs to, or null (static)
    bool trigger = false;
    int layer = 0;
    const LayerCollisionMatrix* matrix = nullptr;
    ScaledShape shape;
    /// Pose of the collider (its centre) relative to the body's object, or in the world when
    /// static. Unscaled.
    btTransform offset = btTransform::getIdentity();
    std::unique_ptr<btCollisionShape> btShape;
    /// Its own Bullet object: static colliders and every trigger. Solid colliders of a body
    /// live inside the body's shape instead.
    std::unique_ptr<btCollisionObject> object;
    bool inWorld = false;
    bool dirty = true;
    uint64_t version = ~uint64_t(0);
};

/// A kinematic body's pose as Bullet reads it each step.
struct KinematicMotionState final : btMotionState {
    btTransform pose = btTransform::getIdentity();
    void getWorldTransform(btTransform& out) const override { out = pose; }
    void setWorldTransform(const btTransform& in) override { pose = in; }
};

/// The world's record of one registered rigid body.
struct BodyRecord {
    Rigidbody* rb = nullptr;  // null once unregistered
    uint32_t seq = 0;
    std::vector<ColliderSlot*> solids;    // in registration order
    std::vector<ColliderSlot*> triggers;  // in registration order
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<KinematicMotionState> motion;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btCollisionShape> placeholder;  // for a body without solid colliders
    /// Pose of Bullet's body frame (the centre of mass) relative to the object.
    btTransform principal = btTransform::getIdentity();
    bool kinematic = false;
    bool inWorld = false;
    bool dirty = true;
    bool nested = false;  // has a rigid body among its object's ancestors
    bool moved = false;   // a kinematic body given a target by MovePosition/MoveRotation
    uint64_t version = ~uint64_t(0);
    Vector3 lastPosition{0.f};
    Quaternion lastRotation = kIdentityRotation;
    btTransform stepStart = btTransform::getIdentity();
    Vector3 preVelocity{0.f};

    /// The object's pose as Bullet has it.
    btTransform ObjectPose() const;
};

/// One touching collider pair seen after a step, at one manifold point or one sweep hit.
struct PairEntry {
    uint64_t key;
    ColliderSlot* a;  // lower registration order
    ColliderSlot* b;
    int manifold;        // index in the dispatcher, or -1 for a sweep hit
    int point;           // point index, or the sweep hit index
    bool swapped;        // the manifold's body 0 is b
    bool firm;           // overlapping or pushing: enough to begin a contact
    uint32_t order = 0;  // position before sorting: ties keep it, without a stable sort's buffer
};

struct SweepHit {
    Vector3 point;
    Vector3 normal;
};

/// A pair that began touching, with everything its callbacks need (no Bullet pointers:
/// callbacks may change the world).
struct PendingContact {
    Ref<Collider> a, b;
    bool trigger = false;
    uint32_t firstPoint = 0, pointCount = 0;  // in PhysicsWorld::Impl::points, seen from a
    Vector3 impulseOnA{0.f};
    Vector3 velocityA{0.f}, velocityB{0.f};
};

struct PointRecord {
    Vector3 point, normal, impulse;
    float separation;
};

class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    const btAlignedObjectArray<btPersistentManifold*>& predictiveManifolds() const {
        return m_predictiveManifolds;
    }
    /// Predicted contacts stay until the next step and are not dropped with their objects;
    /// an object leaving the world takes its own along, or they keep pointers to freed bodies.
    void ReleasePredictiveContactsOf(const btCollisionObject* object) {
        for (int i = m_predictiveManifolds.size() - 1; i >= 0; --i) {
            btPersistentManifold* m = m_predictiveManifolds[i];
            if (m->getBody0() == object || m->getBody1() == object) {
                m_predictiveManifolds.swap(i, m_predictiveManifolds.size() - 1);
                m_predictiveManifolds.pop_back();
                m_dispatcher1->releaseManifold(m);
            }
        }
    }
};

/// Decides which broadphase pairs may meet: the layer matrix (through group and mask), at least
/// one rigid body, never two parts of one body, and for two solid colliders at least one
/// dynamic body.
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

/// The same rules on two objects' flags and owners.
bool PairAllowed(const btCollisionObject& o0, const btCollisionObject& o1);
/// The collider of a Bullet object at a compound child index (or its only collider).
ColliderSlot* SlotOf(const btCollisionObject* object, int childIndex);

struct PhysicsWorldState {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
    SphereBoxAlgorithm::CreateFunc sphereBox, boxSphere;

    PhysicsWorldState() {
        boxSphere.m_swapped = true;
        dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE,
                                               &sphereBox);
        dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE,
                                               &boxSphere);
    }
};

struct PhysicsWorld::Impl {
    explicit Impl(PhysicsWorld& o) : owner(o) {}

    PhysicsWorld& owner;
    std::unique_ptr<PhysicsWorldState> bullet;
    uint64_t worldsCreated = 0;
    uint32_t nextSeq = 0;
    std::vector<std::unique_ptr<ColliderSlot>> slots;  // registration order
    std::vector<std::unique_ptr<BodyRecord>> bodies;   // registration order
    // Records of unregistered colliders and bodies, cleared and kept for the next
    // registration: a pooled object enabled again (a bullet, say) allocates no record.
    std::vector<std::unique_ptr<ColliderSlot>> spareSlots;
    std::vector<std::unique_ptr<BodyRecord>> spareBodies;
    bool structureDirty = true;
    bool needCompact = false;
    int deliveringDepth = 0;

    /// Keys of the pairs touching after the last step, sorted.
    std::vector<uint64_t> touching;

    // Scratch reused every step.
    std::vector<PairEntry> entries;
    std::vector<SweepHit> sweepHits;
    std::vector<std::pair<ColliderSlot*, SweepHit>> sweepFound;  // one sweep's triggers
    std::vector<uint64_t> currentKeys;
    std::vector<const btPersistentManifold*> predictive;
    std::vector<PendingContact> pending;
    std::vector<PointRecord> points;
    std::vector<ColliderSlot*> wokenStatics;
    std::vector<BodyRecord*> writeOrder;
    std::vector<Ref<Behaviour>> receivers;
    std::vector<ColliderSlot*> found;
    Collision collision;

    void EnsureWorld();
    void Teardown();
    void Flush();
    void Step(float dt);

    // Structure.
    BodyRecord* ResolveBody(const Collider& c) const;
    void Detach(ColliderSlot& s);
    void Attach(ColliderSlot& s, BodyRecord* b);
    void RemoveSlotObject(ColliderSlot& s, bool wake);
    void RemoveBody(BodyRecord& b, bool wake);
    void RebuildBody(BodyRecord& b);
    void RebuildSlotObject(ColliderSlot& s);
    void EnsureShape(ColliderSlot& s);
    void WakeTouching(const btCollisionObject* object);
    void Teleport(BodyRecord& b, const btTransform& objectPose);
    void SyncBody(BodyRecord& b);
    void Compact();

    // After the step.
    void WriteBack();
    void CollectContacts();
    void SweepFastBodies();
    void BuildPending();
    void Deliver();
    bool Usable(const Collider* c) const;
    template <class F>
    void SendTo(Collider& self, Collider& other, F&& call);
    void FillCollision(const PendingContact& p, bool sideA);
};

}  // namespace Engine
