#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Subsystem.h"
#include "engine/physics/LayerCollisionMatrix.h"
#include "engine/physics/QueryTriggerInteraction.h"
#include "engine/physics/RaycastHit.h"

namespace Engine {

class Collider;
class Rigidbody;

/// The physics of one runtime, on Bullet: owns the Bullet world and keeps it in step with the
/// scene. Colliders and rigid bodies register themselves while enabled and active. Each fixed
/// step it (1) brings Bullet up to date with the transforms game code changed (moves, parents,
/// scales, activation, shape edits), (2) steps once, (3) writes the poses and velocities of
/// moving bodies back to their transforms, and (4) compares the touching collider pairs with
/// those of the previous step and sends `OnTriggerEnter`/`OnCollisionEnter` for the new ones.
///
/// Each scene load starts a fresh Bullet world and adds every body and collider again in the
/// order they were first enabled (objects that survive the load included), so a run with the
/// same seed and input is the same run. Add it to the runtime before any collider is enabled;
/// find it with `Runtime::GetSubsystem<PhysicsWorld>()` or `Current()`.
class PhysicsWorld final : public Subsystem {
public:
    /// Reads the layer matrix from "Physics/layers.json".
    PhysicsWorld();
    explicit PhysicsWorld(LayerCollisionMatrix matrix);
    ~PhysicsWorld() override;

    const char* Name() const override { return "Physics"; }
    void OnFixedStep(float fixedDeltaTime) override;
    void OnSceneUnloading(Scene& scene) override;
    void OnSceneLoaded(Scene& scene) override;

    /// The physics world of the current runtime, or null.
    static PhysicsWorld* Current();

    /// Runs one physics step of `seconds` with its contact callbacks (what `OnFixedStep`
    /// does; for tools and benchmarks).
    void Step(float seconds);
    /// Brings Bullet up to date with the scene now.
    void SyncTransforms();

    Vector3 gravity() const { return m_gravity; }
    void SetGravity(const Vector3& gravity);
    bool queriesHitTriggers() const { return m_queriesHitTriggers; }
    void SetQueriesHitTriggers(bool hit) { m_queriesHitTriggers = hit; }
    const LayerCollisionMatrix& layerMatrix() const { return m_matrix; }
    /// Replaces the matrix; pairs it switches off stop touching, pairs it switches on meet
    /// from the next step.
    void SetLayerMatrix(const LayerCollisionMatrix& matrix);

    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                 QueryTriggerInteraction triggers);
    void RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask,
                    QueryTriggerInteraction triggers, std::vector<RaycastHit>& out);
    int OverlapSphere(const Vector3& center, float radius, std::span<Collider*> results,
                      uint32_t layerMask, QueryTriggerInteraction triggers);

    /// Counts for tests and reports.
    struct Stats {
        int bodies = 0;
        int colliders = 0;
        int sleepingBodies = 0;
        int touchingPairs = 0;
        uint64_t worldsCreated = 0;
    };
    Stats stats() const;

    /// Bullet's own world (a `btDiscreteDynamicsWorld*`), for benchmarks that compare with raw
    /// Bullet; null before the first step.
    void* bulletWorld() const;

    struct Impl;

private:
    friend class Collider;
    friend class Rigidbody;
    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void ColliderChanged(Collider& collider);
    void Register(Rigidbody& body);
    void Unregister(Rigidbody& body);
    void BodyChanged(Rigidbody& body);
    void BodyWake(Rigidbody& body, bool wake);
    bool BodySleeping(const Rigidbody& body) const;

    bool UsesTriggers(QueryTriggerInteraction q) const {
        return q == QueryTriggerInteraction::Collide ||
               (q == QueryTriggerInteraction::UseGlobal && m_queriesHitTriggers);
    }

    std::unique_ptr<Impl> m_impl;
    LayerCollisionMatrix m_matrix;
    Vector3 m_gravity{0.f, -9.81f, 0.f};
    bool m_queriesHitTriggers = true;
};

}  // namespace Engine
