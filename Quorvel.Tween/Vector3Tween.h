#pragma once

#include "Quorvel.Tween/PropTween.h"
#include "engine/core/Math.h"

namespace Quorvel::Common::Tween {

/// A tween of a 3D vector, moving in a straight line.
class Vector3Tween final : public PropTween<Engine::Vector3> {
public:
    Engine::Vector3 Lerp(const Engine::Vector3& from, const Engine::Vector3& to,
                         float t) const override;
    /// The Euclidean distance.
    float GetDistance(const Engine::Vector3& from, const Engine::Vector3& to) const override;
    /// Steps along the line toward `to`; arrives when the step reaches or passes it.
    bool SpeedEnvaluate(const Engine::Vector3& current, const Engine::Vector3& to, float delta,
                        Engine::Vector3& val) const override;
};

}  // namespace Quorvel::Common::Tween
