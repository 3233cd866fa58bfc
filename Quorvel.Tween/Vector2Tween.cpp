/*
 * Supplies the 2D arithmetic behind PropTween by forwarding each override to the template that the
 * 3D tween uses too.
 */
#include "Quorvel.Tween/Vector2Tween.h"

#include "Quorvel.Tween/VectorTween.h"

namespace Quorvel::Common::Tween {

using Ops = detail::VectorOps<Engine::Vector2>;

Engine::Vector2 Vector2Tween::Lerp(const Engine::Vector2& from, const Engine::Vector2& to,
                                   float t) const {
    return Ops::Lerp(from, to, t);
}

float Vector2Tween::GetDistance(const Engine::Vector2& from, const Engine::Vector2& to) const {
    return Ops::Distance(from, to);
}

// From (0, 0) to (3, 4), delta 2 yields (1.2, 1.6) and false; delta 6 yields exactly `to` and
// true.
bool Vector2Tween::SpeedEnvaluate(const Engine::Vector2& current, const Engine::Vector2& to,
                                  float delta, Engine::Vector2& val) const {
    return Ops::Step(current, to, delta, val);
}

}  // namespace Quorvel::Common::Tween
