#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/QueryTriggerInteraction.h"
#include "engine/physics/RaycastHit.h"

namespace Engine {

class Collider;

/// Queries and settings of the current runtime's physics world (`PhysicsWorld`). Every query
/// first brings the world up to date with the transforms as they are now, tests exact shapes
/// and honours a layer mask (bit n = layer n). Without a physics world, queries find nothing.
class Physics {
public:
    static constexpr uint32_t AllLayers = 0xffffffffu;
    /// Every layer but "Ignore Raycast" (2).
    static constexpr uint32_t DefaultRaycastLayers = ~(1u << 2);
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    /// In units/s²; (0, -9.81, 0) unless changed.
    static Vector3 gravity();
    static void SetGravity(const Vector3& gravity);
    /// Whether queries report triggers when asked with `QueryTriggerInteraction::UseGlobal`.
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);

    /// The nearest collider along the ray within `maxDistance`. A ray that starts inside a
    /// collider does not hit that collider (it reports only surfaces it enters from outside).
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = Infinity, uint32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity,
                        uint32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction,
                        float maxDistance = Infinity, uint32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Every collider along the ray within `maxDistance`, one hit each, nearest first (ties by
    /// the order colliders were enabled).
    static std::vector<RaycastHit> RaycastAll(
        const Ray& ray, float maxDistance = Infinity, uint32_t layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    /// Writes the colliders whose shapes overlap the sphere (touching counts) into `results`
    /// and returns how many were written: each collider once, in the order they were enabled,
    /// at most `results.size()` of them. Allocates nothing once warmed up.
    static int OverlapSphereNonAlloc(
        const Vector3& center, float radius, std::span<Collider*> results,
        uint32_t layerMask = AllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*> OverlapSphere(
        const Vector3& center, float radius, uint32_t layerMask = AllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    /// Switches the meeting of two layers off (or back on) in the current world's matrix.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);

    /// Brings the world up to date with the transforms now (queries do this themselves).
    static void SyncTransforms();
};

}  // namespace Engine
