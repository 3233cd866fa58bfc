#pragma once

#include "Quorvel.Tween/TweenerBase.h"
#include "Quorvel.Tween/Vector3Tween.h"
#include "engine/core/Transform.h"

namespace Quorvel::Common::Tween {

/// Animates a transform's local Euler angles in degrees, each angle on its own: a turn from 350 to
/// 10 runs back through 180, and more than a full turn is possible.
class RotationEulerTweener final
    : public TweenerBase<RotationEulerTweener, Engine::Transform, Engine::Vector3, Vector3Tween> {
protected:
    void OnInit() override {
        if (Engine::Transform* t = Target()) {
            SetCurrent(t->localEulerAngles());
        }
    }
    void OnApply(const Engine::Vector3& value) override {
        if (Engine::Transform* t = Target()) {
            t->SetLocalEulerAngles(value);
        }
    }
};

}  // namespace Quorvel::Common::Tween
