#pragma once

#include "Quorvel.Tween/PropTween.h"
#include "engine/core/Math.h"

namespace Quorvel::Common::Tween {

/// A tween of a rotation: normalised linear interpolation, the shorter way round. Timed
/// animations only: the speed control raises `NotImplementedError`.
class QuaternionTween final : public PropTween<Engine::Quaternion> {
public:
    Engine::Quaternion Lerp(const Engine::Quaternion& from, const Engine::Quaternion& to,
                            float t) const override;
    float GetDistance(const Engine::Quaternion& from, const Engine::Quaternion& to) const override;
    bool SpeedEnvaluate(const Engine::Quaternion& current, const Engine::Quaternion& to,
                        float delta, Engine::Quaternion& val) const override;
};

}  // namespace Quorvel::Common::Tween
