/*
 * Carries a transform's local rotation through the shared tween machinery as a quaternion: OnInit
 * hands over the rotation to start from, OnApply writes each new value back, and both do nothing
 * when Target() is null.
 */
#pragma once

#include "Quorvel.Tween/QuaternionTween.h"
#include "Quorvel.Tween/TweenerBase.h"
#include "engine/core/Transform.h"

namespace Quorvel::Common::Tween {

/// Animates a transform's local rotation (the short way round).
class RotationTweener final
    : public TweenerBase<RotationTweener, Engine::Transform, Engine::Quaternion, QuaternionTween> {
protected:
    void OnInit() override {
        if (Engine::Transform* t = Target()) {
            SetCurrent(t->localRotation());
        }
    }
    void OnApply(const Engine::Quaternion& value) override {
        if (Engine::Transform* t = Target()) {
            t->SetLocalRotation(value);
        }
    }
};

}  // namespace Quorvel::Common::Tween
