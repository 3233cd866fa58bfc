#pragma once

// Tweeners that move a rigid body through the physics step (`MovePosition`, `MoveRotation`),
// driven by the fixed-step updater. The value is local to the body's parent, which is looked
// up on the first apply and kept until the tweener is cleared; without a parent it is the
// world pose. Each template becomes one concrete tweener per body type; the engine's
// `Rigidbody` ones are named at the end.

#include <concepts>

#include "Quorvel.Tween/QuaternionTween.h"
#include "Quorvel.Tween/TweenerBase.h"
#include "Quorvel.Tween/Vector3Tween.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"

namespace Quorvel::Common::Tween {

template <class O>
concept MovableBody = std::derived_from<O, Engine::Component> &&
    requires(O& o, Engine::Vector3 p, Engine::Quaternion q) {
    o.MovePosition(p);
    o.MoveRotation(q);
};

namespace detail {

/// The parent transform a rigid-body tweener works in, found once per binding.
class BodyParent {
public:
    /// The parent of `body`'s transform as it was on the first call since `Forget`.
    Engine::Transform* Of(const Engine::Component& body) {
        if (!mParentInited) {
            mParentInited = true;
            mParent = body.transform()->parent();
        }
        return mParent.Get();
    }
    void Forget() {
        mParentInited = false;
        mParent.Reset();
    }

private:
    bool mParentInited = false;
    Engine::Ref<Engine::Transform> mParent;
};

}  // namespace detail

/// Moves a rigid body to a position in its parent's space.
template <MovableBody O>
class RigidbodyPositionTweenerOf final
    : public TweenerBase<RigidbodyPositionTweenerOf<O>, O, Engine::Vector3, Vector3Tween> {
public:
    RigidbodyPositionTweenerOf()
        : RigidbodyPositionTweenerOf::TweenerBase(&Utils::GameUpdater::fixedUpdater) {}

protected:
    void OnInit() override {
        if (O* body = this->Target()) {
            this->SetCurrent(body->transform()->localPosition());
        }
    }
    void OnApply(const Engine::Vector3& value) override {
        if (O* body = this->Target()) {
            Engine::Transform* parent = mParent.Of(*body);
            body->MovePosition(parent != nullptr ? parent->TransformPoint(value) : value);
        }
    }
    void OnClear() override { mParent.Forget(); }

private:
    detail::BodyParent mParent;
};

/// Turns a rigid body to a rotation in its parent's space.
template <MovableBody O>
class RigidbodyRotationTweenerOf final
    : public TweenerBase<RigidbodyRotationTweenerOf<O>, O, Engine::Quaternion, QuaternionTween> {
public:
    RigidbodyRotationTweenerOf()
        : RigidbodyRotationTweenerOf::TweenerBase(&Utils::GameUpdater::fixedUpdater) {}

protected:
    void OnInit() override {
        if (O* body = this->Target()) {
            this->SetCurrent(body->transform()->localRotation());
        }
    }
    void OnApply(const Engine::Quaternion& value) override {
        if (O* body = this->Target()) {
            Engine::Transform* parent = mParent.Of(*body);
            body->MoveRotation(parent != nullptr ? parent->rotation() * value : value);
        }
    }
    void OnClear() override { mParent.Forget(); }

private:
    detail::BodyParent mParent;
};

/// Turns a rigid body to Euler angles (degrees) in its parent's space.
template <MovableBody O>
class RigidbodyRotationEulerTweenerOf final
    : public TweenerBase<RigidbodyRotationEulerTweenerOf<O>, O, Engine::Vector3, Vector3Tween> {
public:
    RigidbodyRotationEulerTweenerOf()
        : RigidbodyRotationEulerTweenerOf::TweenerBase(&Utils::GameUpdater::fixedUpdater) {}

protected:
    void OnInit() override {
        if (O* body = this->Target()) {
            this->SetCurrent(body->transform()->localEulerAngles());
        }
    }
    void OnApply(const Engine::Vector3& value) override {
        if (O* body = this->Target()) {
            Engine::Transform* parent = mParent.Of(*body);
            const Engine::Quaternion local = Engine::Euler(value);
            body->MoveRotation(parent != nullptr ? parent->rotation() * local : local);
        }
    }
    void OnClear() override { mParent.Forget(); }

private:
    detail::BodyParent mParent;
};

/// The engine's rigid-body tweeners.
using RigidbodyPositionTweener = RigidbodyPositionTweenerOf<Engine::Rigidbody>;
using RigidbodyRotationTweener = RigidbodyRotationTweenerOf<Engine::Rigidbody>;
using RigidbodyRotationEulerTweener = RigidbodyRotationEulerTweenerOf<Engine::Rigidbody>;

}  // namespace Quorvel::Common::Tween
