#pragma once

#include <glm/geometric.hpp>

#include "Quorvel.Tween/PropTween.h"

namespace Quorvel::Common::Tween::detail {

/// The straight-line operations shared by the 2D and 3D vector tweens.
template <class V>
struct VectorOps {
    static V Lerp(const V& from, const V& to, float t) { return from + (to - from) * t; }
    static float Distance(const V& from, const V& to) { return glm::length(to - from); }
    static bool Step(const V& current, const V& to, float delta, V& val) {
        const V offset = to - current;
        const float length = glm::length(offset);
        const V direction = length > 0.f ? offset / length : V(0.f);
        const V next = current + direction * delta;
        // Arrived once the step reaches or passes the target (at once when they coincide).
        if (glm::dot(to - next, direction) <= 0.f) {
            val = to;
            return true;
        }
        val = next;
        return false;
    }
};

}  // namespace Quorvel::Common::Tween::detail
