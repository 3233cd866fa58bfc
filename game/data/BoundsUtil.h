#pragma once

#include "engine/core/Math.h"

namespace Engine {
class GameObject;
}

namespace Quorvel::Tobrivanto {

/// The visible extent of a scene object. Main thread only; not re-entrant (one shared
/// scratch list of renderers).
class BoundsUtil {
public:
    /// The union of the world-space boxes of every renderer of `object` and its descendants,
    /// inactive and disabled ones included (a template's prototype works too); a box of zero
    /// size at the origin when there is none, or when `object` is null.
    static Engine::Bounds GetBounds(const Engine::GameObject* object);
};

}  // namespace Quorvel::Tobrivanto
