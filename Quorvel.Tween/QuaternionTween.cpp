#include "Quorvel.Tween/QuaternionTween.h"

#include "engine/core/Errors.h"

namespace Quorvel::Common::Tween {

Engine::Quaternion QuaternionTween::Lerp(const Engine::Quaternion& from,
                                         const Engine::Quaternion& to, float t) const {
    // q and -q are the same rotation; taking the nearer one turns the short way and keeps
    // the blend of opposite signs from passing through zero.
    const Engine::Quaternion end = glm::dot(from, to) < 0.f ? -to : to;
    const Engine::Quaternion q(from.w + (end.w - from.w) * t, from.x + (end.x - from.x) * t,
                               from.y + (end.y - from.y) * t, from.z + (end.z - from.z) * t);
    const float length = glm::length(q);
    return length > 0.f ? q / length : from;
}

float QuaternionTween::GetDistance(const Engine::Quaternion&, const Engine::Quaternion&) const {
    throw Engine::NotImplementedError("QuaternionTween has no distance for speed control");
}

bool QuaternionTween::SpeedEnvaluate(const Engine::Quaternion&, const Engine::Quaternion&, float,
                                     Engine::Quaternion&) const {
    throw Engine::NotImplementedError("QuaternionTween has no speed control");
}

}  // namespace Quorvel::Common::Tween
