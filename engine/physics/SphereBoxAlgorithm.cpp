/*
 * Finds at most one contact per call between a sphere and a box: the sphere's centre is taken into
 * box space and clamped to the half extents, and the gap between the two points gives normal and
 * distance. `CreateFunc` builds the object in dispatcher memory, and its `m_swapped` flag tells
 * which body is the sphere, which also decides the side the contact is expressed from. The
 * manifold is either handed in or obtained by the constructor; release, listing and refreshing
 * happen only in the second case.
 */
#include "engine/physics/SphereBoxAlgorithm.h"

#include <new>

#include <btBulletCollisionCommon.h>

namespace Engine {

SphereBoxAlgorithm::SphereBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                       const btCollisionObjectWrapper* body0,
                                       const btCollisionObjectWrapper* body1, bool sphereIsBody1)
    : btActivatingCollisionAlgorithm(ci, body0, body1),
      m_manifold(ci.m_manifold),
      m_sphereIsBody1(sphereIsBody1) {
    // The manifold keeps the dispatcher's order, so normals need no swapping downstream.
    if (m_manifold == nullptr &&
        m_dispatcher->needsCollision(body0->getCollisionObject(), body1->getCollisionObject())) {
        m_manifold =
            m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
        m_ownManifold = true;
    }
}

SphereBoxAlgorithm::~SphereBoxAlgorithm() {
    if (m_ownManifold && m_manifold != nullptr) {
        m_dispatcher->releaseManifold(m_manifold);
    }
}

void SphereBoxAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
    // A manifold handed in is left out, so it is not listed twice when its owner reports it too.
    if (m_manifold != nullptr && m_ownManifold) {
        manifolds.push_back(m_manifold);
    }
}

void SphereBoxAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                          const btCollisionObjectWrapper* body1,
                                          const btDispatcherInfo&, btManifoldResult* result) {
    // Still null when the dispatcher declined the pair in the constructor; such a pair gets no
    // contacts.
    if (m_manifold == nullptr) {
        return;
    }
    const btCollisionObjectWrapper* sphereWrap = m_sphereIsBody1 ? body1 : body0;
    const btCollisionObjectWrapper* boxWrap = m_sphereIsBody1 ? body0 : body1;
    const auto* sphere = static_cast<const btSphereShape*>(sphereWrap->getCollisionShape());
    const auto* box = static_cast<const btBoxShape*>(boxWrap->getCollisionShape());
    const btTransform& boxPose = boxWrap->getWorldTransform();
    const btVector3 centreWorld = sphereWrap->getWorldTransform().getOrigin();
    const btVector3 c = boxPose.invXform(centreWorld);
    const btVector3 h = box->getHalfExtentsWithMargin();
    const btScalar r = sphere->getRadius();

    // Half extents (1, 1, 1), centre (2, 0, 0) and radius 0.5 give closest (1, 0, 0), normal (1,
    // 0, 0) and distance 1 - 0.5 = 0.5.
    btVector3 closest(btClamped(c.x(), -h.x(), h.x()), btClamped(c.y(), -h.y(), h.y()),
                      btClamped(c.z(), -h.z(), h.z()));
    btVector3 normal;  // box space, from the box towards the sphere
    btScalar distance;
    const btVector3 d = c - closest;
    // Clamping leaves an inside centre unchanged, so `d` is then zero and has no direction to
    // normalise.
    if (d.length2() > SIMD_EPSILON * SIMD_EPSILON) {
        const btScalar len = d.length();
        normal = d / len;
        distance = len - r;
    } else {
        // The centre is inside: leave through the nearest face.
        int axis = 0;
        // With half extents 1 and centre (0.9, 0, 0), x is least at 0.1, so radius 0.5 gives
        // distance -0.6. On a tie the lower axis stays.
        btScalar least = h.x() - btFabs(c.x());
        for (int i = 1; i < 3; ++i) {
            const btScalar depth = h[i] - btFabs(c[i]);
            if (depth < least) {
                least = depth;
                axis = i;
            }
        }
        normal = btVector3(0, 0, 0);
        normal[axis] = c[axis] < 0 ? -1.f : 1.f;
        closest[axis] = normal[axis] * h[axis];
        distance = -least - r;
    }
    result->setPersistentManifold(m_manifold);
    if (distance < m_manifold->getContactBreakingThreshold()) {
        const btVector3 n = boxPose.getBasis() * normal;
        const btVector3 onBox = boxPose * closest;
        if (m_sphereIsBody1) {
            // Body 1 is the sphere: its point and a normal pointing towards the box.
            result->addContactPoint(-n, centreWorld - n * r, distance);
        } else {
            result->addContactPoint(n, onBox, distance);
        }
    }
    // Runs even when no point was added, so old points of an owned manifold go once the shapes
    // part.
    if (m_ownManifold) {
        result->refreshContactPoints();
    }
}

btCollisionAlgorithm* SphereBoxAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
    const btCollisionObjectWrapper* body1) {
    void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(SphereBoxAlgorithm));
    return new (memory) SphereBoxAlgorithm(ci, body0, body1, m_swapped);
}

}  // namespace Engine
