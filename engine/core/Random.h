#pragma once

#include <cstdint>

#include "engine/core/Math.h"

namespace Engine {

/// The game's random numbers: one seedable generator (xoshiro128**) with its own, portable
/// distributions, so that a seed gives the same run on every machine. Main thread.
class Random {
public:
    static void InitState(uint32_t seed);
    /// An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    /// A float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    /// A float in [0, 1].
    static float value();
    static Vector3 insideUnitSphere();
    static Vector2 insideUnitCircle();
    static Vector3 onUnitSphere();
    static Quaternion rotation();
    /// 32 raw bits.
    static uint32_t NextBits();

    /// The generator's state, to save and restore around a side computation.
    struct State {
        uint32_t s[4];
    };
    static State state();
    static void SetState(const State& state);
};

}  // namespace Engine
