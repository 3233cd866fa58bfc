/*
 * Blends colours linearly for timed animations, while the two speed-control methods throw.
 */
#include "Quorvel.Tween/ColorTween.h"

#include "engine/core/Errors.h"

namespace Quorvel::Common::Tween {

Engine::Color ColorTween::Lerp(const Engine::Color& from, const Engine::Color& to, float t) const {
    return from + (to - from) * t;
}

float ColorTween::GetDistance(const Engine::Color&, const Engine::Color&) const {
    // UpdateSpeed calls this before SpeedEnvaluate, so a chase started with GoTo fails here on its
    // first Update.
    throw Engine::NotImplementedError("ColorTween has no distance for speed control");
}

bool ColorTween::SpeedEnvaluate(const Engine::Color&, const Engine::Color&, float,
                                Engine::Color&) const {
    throw Engine::NotImplementedError("ColorTween has no speed control");
}

}  // namespace Quorvel::Common::Tween
