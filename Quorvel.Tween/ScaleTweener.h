/*
 * Feeds a transform's local scale through the shared tween machinery: OnInit hands over the scale
 * to start from, OnApply writes each new value back, and both do nothing without a target.
 */
#pragma once

#include "Quorvel.Tween/TweenerBase.h"
#include "Quorvel.Tween/Vector3Tween.h"
#include "engine/core/Transform.h"

namespace Quorvel::Common::Tween {

/// Animates a transform's local scale.
class ScaleTweener final
    : public TweenerBase<ScaleTweener, Engine::Transform, Engine::Vector3, Vector3Tween> {
protected:
    void OnInit() override {
        if (Engine::Transform* t = Target()) {
            SetCurrent(t->localScale());
        }
    }
    void OnApply(const Engine::Vector3& value) override {
        if (Engine::Transform* t = Target()) {
            t->SetLocalScale(value);
        }
    }
};

}  // namespace Quorvel::Common::Tween
