#pragma once

#include <optional>

#include "Quorvel.Maths/Ease.h"
#include "engine/anim/AnimationCurve.h"

namespace Quorvel::Common {

/// One change of a camera view value, handed to `CameraManager::ChangeView`. Parameters are
/// pooled: `Get` takes one from the pool (or makes one), `Cache` gives it back. The pool owns
/// every parameter for the process; callers hold the pointer only until they pass it on.
class CameraParameter {
public:
    /// The new value: degrees for angles and the field of view, world units for distances
    /// and orthographic sizes.
    float value = 0.f;
    /// Seconds; 0 or less jumps.
    float duration = 0.f;
    Ease::eEaseType ease = Ease::eEaseType::Linear;
    /// When set, the change follows this curve instead of `ease`.
    std::optional<Engine::AnimationCurve> curve;
    /// The value is an angle: it turns the shorter way round.
    bool isAngle = false;

    /// A linear change.
    static CameraParameter* Get(float value, float duration);
    static CameraParameter* Get(float value, float duration, Ease::eEaseType ease);
    /// A change along `curve` (copied), with a linear ease.
    static CameraParameter* Get(float value, float duration, const Engine::AnimationCurve& curve);
    /// Sets `isAngle`; returns this parameter.
    CameraParameter* SetIsAngle();
    /// Clears the curve and returns `para` to the pool; null and a second return are ignored.
    static void Cache(CameraParameter* para);

    /// Parameters waiting in the pool (for tests).
    static size_t PooledCount();

private:
    CameraParameter() = default;
    static CameraParameter* Take(float value, float duration, Ease::eEaseType ease);

    bool mPooled = false;
};

}  // namespace Quorvel::Common
