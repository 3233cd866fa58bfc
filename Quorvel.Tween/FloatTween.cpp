/*
 * Supplies the float arithmetic for both timed and speed-controlled tweens.
 */
#include "Quorvel.Tween/FloatTween.h"

#include <cmath>

namespace Quorvel::Common::Tween {

float FloatTween::Lerp(const float& from, const float& to, float t) const {
    return from + (to - from) * t;
}

float FloatTween::GetDistance(const float& from, const float& to) const {
    return std::fabs(to - from);
}

bool FloatTween::SpeedEnvaluate(const float& current, const float& to, float delta,
                                float& val) const {
    const float sign = to - current < 0.f ? -1.f : 1.f;
    const float next = current + sign * delta;
    // The product turns negative once the step passes the target: from 3 to 5 with delta 3, 2 × -1
    // = -2, so val becomes 5.
    if ((to - current) * (to - next) <= 0.f) {
        val = to;
        return true;
    }
    val = next;
    return false;
}

}  // namespace Quorvel::Common::Tween
