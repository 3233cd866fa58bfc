#pragma once

#include <memory>

#include "Quorvel.Maths/Ease.h"
#include "Quorvel.SoundAndCamera/CameraParameter.h"
#include "Quorvel.SoundAndCamera/EarthQuakeData.h"
#include "Quorvel.Tween/FloatTween.h"
#include "Quorvel.Tween/Vector3Tween.h"
#include "Quorvel.Utils/IUpdater.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace Quorvel::Common {

/// Places one camera on an orbit around a followed point (a target transform's position plus
/// an offset): it looks at the point from a yaw (`RotY`, degrees), a downward pitch
/// (`LookDown`, degrees) and a distance (world units), with a field of view in degrees (or an
/// orthographic size in world units). Every value is a property tween, so the camera can
/// chase its target by speed, move to a new one over a time or by speed, and change or reset
/// its view with easing. Shakes move the picture through the camera's post-projection offset,
/// never the camera itself. Driven once per frame by the late updater on scaled time, after
/// every per-frame update. A plain singleton for the process; main thread only.
class CameraManager {
public:
    /// The manager, made on first use.
    static CameraManager& instance();
    /// Leaves the late updater, puts back a shaken camera's projection and forgets the
    /// manager; the next `instance()` makes a new one. For tests that start a new runtime.
    static void ResetForTests();

    ~CameraManager();
    CameraManager(const CameraManager&) = delete;
    CameraManager& operator=(const CameraManager&) = delete;

    /// Takes `camera` (held by handle, so a destroyed camera is left alone) and joins the
    /// late updater on scaled time at the default priority.
    void Init(Engine::Camera* camera);
    /// Stores the default view and the chase parameters (a speed factor per second and
    /// speeds in world units per second; a factor of 0 or less locks the camera to its
    /// target). The first call also puts the four view values at the defaults.
    void SetDefaultValues(float rotY, float lookDown, float distance, float fovOrSize,
                          float followSpeedFactor, float followMinSpeed, float followMaxSpeed);

    /// Jumps to `target` (null: the offset alone is the followed point).
    void SetFollowTarget(Engine::Transform* target, const Engine::Vector3& offset);
    /// Moves to where `target` is now over `duration` seconds, then follows it again.
    void ChangeFollowTarget(Engine::Transform* target, const Engine::Vector3& offset,
                            float duration);
    void ChangeFollowTarget(Engine::Transform* target, const Engine::Vector3& offset,
                            float duration, Ease::eEaseType ease);
    /// Chases `target` at up to `speed` world units per second (at least 0.05 · `speed`).
    void MoveToAndChangeFollowTarget(Engine::Transform* target, const Engine::Vector3& offset,
                                     float speed);
    /// Changes the four view values; yaw and pitch turn the shorter way when their parameter
    /// is an angle. The first change jumps. Takes the parameters and returns them to their
    /// pool; a null one leaves its value alone.
    void ChangeView(CameraParameter* rotY, CameraParameter* lookDown, CameraParameter* distance,
                    CameraParameter* fovOrSize);
    /// Back to the default view over `duration` seconds; the first time, at once.
    void ResetView(float duration, Ease::eEaseType ease);
    /// Animates the offset added to the target's position.
    void ChangeOffset(const Engine::Vector3& offset, float duration, Ease::eEaseType ease);
    /// Starts a shake, or replaces the parameters of the one running.
    void EarthQuake(const EarthQuakeData& data);
    /// Factor on every shake's amplitude, for players whom motion makes ill: 1 by default, 0
    /// starts no shake at all (one running ends at once).
    /// Process-wide, so that it holds for a manager made later.
    static void SetShakeScale(float scale);
    static float shakeScale();

    /// The camera given to `Init`, or null (also once it is destroyed).
    Engine::Camera* camera() const { return mCamera.Get(); }
    /// The followed transform; null reads as "no target".
    Engine::Ref<Engine::Transform>& FollowTarget() { return mFollowTarget; }
    const Engine::Ref<Engine::Transform>& FollowTarget() const { return mFollowTarget; }
    /// The offset tween's value, world units.
    Engine::Vector3 TargetOffset() const { return mTweenTargetOffset.Value(); }
    float& DefaultRotY() { return mDefaultRotY; }
    float& DefaultLookDown() { return mDefaultLookDown; }
    float& DefaultDistance() { return mDefaultDistance; }
    float& DefaultCamFovOrSize() { return mDefaultCamFovOrSize; }

    /// The view as it stands (for tests and tools).
    Engine::Vector3 TargetPos() const { return mTargetPos.Value(); }
    float RotY() const { return mRotY.Value(); }
    float LookDown() const { return mLookDown.Value(); }
    float Distance() const { return mDistance.Value(); }
    float CamFovOrSize() const { return mCamFovOrSize.Value(); }
    /// True while a shake runs.
    bool IsShaking() const { return mEarthQuakeTimer > 0.0; }

private:
    CameraManager() = default;

    void Update(float deltaTime);
    void FlushCamera();
    Engine::Vector3 FollowedPoint() const;
    /// Animates `tween` with `para`; true when an animation started.
    static bool AnimateValue(Tween::FloatTween& tween, const CameraParameter& para,
                             bool angleHandling);
    void EarthQuakeStep(float deltaTime);
    void ApplyShakeOffset(const Engine::Vector2& offset);
    void EndShake();

    Engine::Ref<Engine::Transform> mFollowTarget;
    float mDefaultRotY = 0.f;
    float mDefaultLookDown = 0.f;
    float mDefaultDistance = 0.f;
    float mDefaultCamFovOrSize = 0.f;

    Engine::Ref<Engine::Camera> mCamera;
    bool mTargetInited = false;
    Tween::Vector3Tween mTweenTargetOffset;
    float mFollowSpeedFactor = 0.f;
    float mFollowMinSpeed = 0.f;
    float mFollowMaxSpeed = 0.f;
    Engine::Vector3 mPrevPos{0.f};
    bool mPropTweening = false;
    Tween::Vector3Tween mTargetPos;
    bool mViewInited = false;
    Tween::FloatTween mRotY;
    Tween::FloatTween mLookDown;
    Tween::FloatTween mDistance;
    Tween::FloatTween mCamFovOrSize;
    bool mDefaultInited = false;

    // The shake moves the camera's projection offset (clip units) rather than replacing its
    // projection, so view changes keep showing while it shakes; this is the offset the
    // camera had when the shake began, put back when it ends.
    Engine::Vector2 mCaneraProjection{0.f};
    double mEarthQuakeTimer = 0.0;  // seconds of shake left
    bool mEarthQuakeHardMode = false;
    float mEarthQuakeAmplitude = 0.f;
    double mEarthQuakeDur = 0.0;  // half period, seconds
    bool mEarthQuakeRandomDirection = false;
    float mEarthQuakeDirection = 0.f;  // radians
    Engine::Vector2 mEarthQuakeOffsetFrom{0.f};
    Engine::Vector2 mEarthQuakeOffsetTo{0.f};

    Utils::UpdateDelegate mOnUpdate;

    static std::unique_ptr<CameraManager> s_instance;
};

}  // namespace Quorvel::Common
