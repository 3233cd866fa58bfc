#pragma once

#include "Quorvel.Tween/PropTween.h"
#include "engine/core/Math.h"

namespace Quorvel::Common::Tween {

/// A tween of an RGBA colour, component by component. Timed animations only: the speed
/// control raises `NotImplementedError`.
class ColorTween final : public PropTween<Engine::Color> {
public:
    Engine::Color Lerp(const Engine::Color& from, const Engine::Color& to, float t) const override;
    float GetDistance(const Engine::Color& from, const Engine::Color& to) const override;
    bool SpeedEnvaluate(const Engine::Color& current, const Engine::Color& to, float delta,
                        Engine::Color& val) const override;
};

}  // namespace Quorvel::Common::Tween
