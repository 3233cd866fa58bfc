#pragma once

#include "Quorvel.Tween/PropTween.h"

namespace Quorvel::Common::Tween {

/// A tween of one float.
class FloatTween final : public PropTween<float> {
public:
    float Lerp(const float& from, const float& to, float t) const override;
    /// The absolute difference.
    float GetDistance(const float& from, const float& to) const override;
    /// Steps toward `to`; arrives when the step reaches or passes it.
    bool SpeedEnvaluate(const float& current, const float& to, float delta,
                        float& val) const override;
};

}  // namespace Quorvel::Common::Tween
