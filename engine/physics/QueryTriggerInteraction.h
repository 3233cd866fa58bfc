#pragma once

namespace Engine {

/// Whether a query (ray, overlap) reports trigger colliders.
enum class QueryTriggerInteraction {
    UseGlobal = 0,  ///< as `Physics::queriesHitTriggers()` says (true unless changed)
    Ignore = 1,
    Collide = 2
};

}  // namespace Engine
