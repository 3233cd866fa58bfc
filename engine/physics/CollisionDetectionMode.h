#pragma once

namespace Engine {

/// How a rigid body meets what it flies into. Every mode but `Discrete` marks the body as
/// fast: it gets continuous collision detection against solid colliders (so it never passes
/// through a thin wall within one fixed step) and is swept against triggers each step (so it
/// never passes a pick-up unseen).
enum class CollisionDetectionMode {
    Discrete = 0,
    Continuous = 1,
    ContinuousDynamic = 2,
    ContinuousSpeculative = 3
};

}  // namespace Engine
