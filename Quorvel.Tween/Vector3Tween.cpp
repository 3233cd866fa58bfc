/*
 * Supplies the 3D arithmetic behind PropTween by forwarding each override to the shared vector
 * template.
 */
#include "Quorvel.Tween/Vector3Tween.h"

#include "Quorvel.Tween/VectorTween.h"

namespace Quorvel::Common::Tween {

using Ops = detail::VectorOps<Engine::Vector3>;

// `t` is not clamped: from (0, 0, 0) to (2, 4, 6), 0.5 gives (1, 2, 3) and 1.5 overshoots to (3,
// 6, 9).
Engine::Vector3 Vector3Tween::Lerp(const Engine::Vector3& from, const Engine::Vector3& to,
                                   float t) const {
    return Ops::Lerp(from, to, t);
}

float Vector3Tween::GetDistance(const Engine::Vector3& from, const Engine::Vector3& to) const {
    return Ops::Distance(from, to);
}

bool Vector3Tween::SpeedEnvaluate(const Engine::Vector3& current, const Engine::Vector3& to,
                                  float delta, Engine::Vector3& val) const {
    return Ops::Step(current, to, delta, val);
}

}  // namespace Quorvel::Common::Tween
