#pragma once

#include "Quorvel.Tween/PropTween.h"
#include "engine/core/Math.h"

namespace Quorvel::Common::Tween {

/// A tween of a 2D vector, moving in a straight line.
class Vector2Tween final : public PropTween<Engine::Vector2> {
public:
    Engine::Vector2 Lerp(const Engine::Vector2& from, const Engine::Vector2& to,
                         float t) const override;
    /// The Euclidean distance.
    float GetDistance(const Engine::Vector2& from, const Engine::Vector2& to) const override;
    /// Steps along the line toward `to`; arrives when the step reaches or passes it.
    bool SpeedEnvaluate(const Engine::Vector2& current, const Engine::Vector2& to, float delta,
                        Engine::Vector2& val) const override;
};

}  // namespace Quorvel::Common::Tween
