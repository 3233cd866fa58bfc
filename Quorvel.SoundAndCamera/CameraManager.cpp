/*
 * Drives one camera that orbits a followed point, plus a shake laid over it. The setters load
 * tweens for point, yaw, pitch, distance and lens size and raise `mPropTweening`; `Update`, hooked
 * to the late updater by `Init`, advances them and `FlushCamera` turns their values into a
 * transform. `Update` does nothing, shake included, until a follow target has been set once. The
 * shake moves only the projection offset, so it never disturbs the tweened pose.
 */
#include "Quorvel.SoundAndCamera/CameraManager.h"

#include <algorithm>
#include <cmath>

#include "Quorvel.Utils/GameUpdater.h"
#include "engine/core/Random.h"
#include "engine/render/Screen.h"

namespace Quorvel::Common {

std::unique_ptr<CameraManager> CameraManager::s_instance;

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kMoveEpsilon = 1e-8f;

// The fractional part, with values a hair below a whole number read as that number: the
// shake's clock is a sum of frame deltas, and a boundary must not slip by a rounding error.
double Frac(double x) {
    // The result lies in [0, 1): 9.8 gives about 0.8, while 8.9999999 gives 0 instead of nearly 1.
    const double r = x - std::floor(x);
    return r > 1.0 - 1e-6 ? 0.0 : r;
}

// Maps 0 to 0, 0.5 to 0.5 and 1 to 1, with zero slope at both ends, so a swing starts and stops
// softly.
float SineEase(float p) {
    return 0.5f + 0.5f * std::sin((p - 0.5f) * kPi);
}
}  // namespace

CameraManager& CameraManager::instance() {
    if (!s_instance) {
        s_instance.reset(new CameraManager());
    }
    return *s_instance;
}

void CameraManager::ResetForTests() {
    // Reads the pointer directly, since `instance()` would create the very object that is to go.
    if (!s_instance) {
        return;
    }
    if (s_instance->IsShaking()) {
        s_instance->EndShake();
    }
    // The delegate is bound to this object, so it has to leave the updater before the object is
    // destroyed.
    if (s_instance->mOnUpdate) {
        Utils::GameUpdater::lateUpdater().Remove(s_instance->mOnUpdate);
    }
    s_instance.reset();
}

// Nothing here touches the engine: at process exit the object table and the updaters may
// already be gone. `ResetForTests` does the leaving while the runtime lives.
CameraManager::~CameraManager() = default;

void CameraManager::Init(Engine::Camera* camera) {
    mCamera = camera;
    // Built once and kept, because `ResetForTests` removes the same delegate that was added here.
    if (!mOnUpdate) {
        mOnUpdate = Utils::UpdateDelegate(this, &CameraManager::Update);
    }
    Utils::GameUpdater::lateUpdater().Add(mOnUpdate);
}

void CameraManager::SetDefaultValues(float rotY, float lookDown, float distance, float fovOrSize,
                                     float followSpeedFactor, float followMinSpeed,
                                     float followMaxSpeed) {
    mDefaultRotY = rotY;
    mDefaultLookDown = lookDown;
    mDefaultDistance = distance;
    mDefaultCamFovOrSize = fovOrSize;
    mFollowSpeedFactor = followSpeedFactor;
    mFollowMinSpeed = followMinSpeed;
    mFollowMaxSpeed = followMaxSpeed;
    // Only the first call moves the live values. Later calls change what `ResetView` heads for and
    // the speeds used when the next chase begins.
    if (!mDefaultInited) {
        mDefaultInited = true;
        mRotY.SetValue(rotY);
        mLookDown.SetValue(lookDown);
        mDistance.SetValue(distance);
        mCamFovOrSize.SetValue(fovOrSize);
    }
}

Engine::Vector3 CameraManager::FollowedPoint() const {
    const Engine::Vector3 offset = mTweenTargetOffset.Value();
    const Engine::Transform* target = mFollowTarget.Get();
    // Without a target the offset itself serves as the world position to look at.
    return target != nullptr ? target->position() + offset : offset;
}

// Snaps without animation. The offset is set before `FollowedPoint` reads it, and `mPrevPos` is
// set to the result so that the next `Update` doesn't take the jump for movement of the target.
void CameraManager::SetFollowTarget(Engine::Transform* target, const Engine::Vector3& offset) {
    mTargetInited = true;
    mFollowTarget = target;
    mTweenTargetOffset.SetValue(offset);
    const Engine::Vector3 p = FollowedPoint();
    mPrevPos = p;
    mTargetPos.SetValue(p);
    FlushCamera();
}

void CameraManager::ChangeFollowTarget(Engine::Transform* target, const Engine::Vector3& offset,
                                       float duration) {
    ChangeFollowTarget(target, offset, duration, Ease::eEaseType::Linear);
}

void CameraManager::ChangeFollowTarget(Engine::Transform* target, const Engine::Vector3& offset,
                                       float duration, Ease::eEaseType ease) {
    // With nothing followed so far there is no meaningful starting point for a move, so the camera
    // snaps.
    if (!mTargetInited) {
        SetFollowTarget(target, offset);
        return;
    }
    mFollowTarget = target;
    mTweenTargetOffset.SetValue(offset);
    const Engine::Vector3 p = FollowedPoint();
    mPrevPos = p;
    mTargetPos.AnimTo(p, duration, ease);
    mPropTweening = true;
}

void CameraManager::MoveToAndChangeFollowTarget(Engine::Transform* target,
                                                const Engine::Vector3& offset, float speed) {
    mTargetInited = true;
    mFollowTarget = target;
    mTweenTargetOffset.SetValue(offset);
    const Engine::Vector3 p = FollowedPoint();
    mPrevPos = p;
    // The arguments are speed factor, minimum and maximum, as in `Update`: a speed of 10 gives 4,
    // 0.5 and 10. Unlike the timed move above, this one is re-aimed by `Update` if the target
    // moves on.
    mTargetPos.GoTo(p, 4.f, 0.05f * speed, speed);
    mPropTweening = true;
}

// Starts one view tween, a curve taking precedence over the ease type. Returns true when `Update`
// still has work to do on it.
bool CameraManager::AnimateValue(Tween::FloatTween& tween, const CameraParameter& para,
                                 bool angleHandling) {
    float to = para.value;
    if (angleHandling && para.isAngle) {
        // An idle tween may have been set directly since its last animation: its value, not
        // its stale target, is where it heads.
        float a = tween.State() == Tween::ePropTweenState::None ? tween.Value() : tween.To();
        const float shift = -360.f * std::ceil((a - 180.f) / 360.f);  // a into (-180, 180]
        a += shift;
        tween.SetValue(tween.Value() + shift);
        to -= 360.f * std::ceil((to - a - 180.f) / 360.f);  // to into (a - 180, a + 180]
    }
    const bool done = para.curve ? tween.AnimTo(to, para.duration, *para.curve)
                                 : tween.AnimTo(to, para.duration, para.ease);
    return !done;
}

// The very first call sets the values outright; later ones animate. A null parameter leaves its
// tween alone, but even a call with four nulls counts as the first.
void CameraManager::ChangeView(CameraParameter* rotY, CameraParameter* lookDown,
                               CameraParameter* distance, CameraParameter* fovOrSize) {
    struct Change {
        Tween::FloatTween& tween;
        CameraParameter* para;
        bool angle;
    };
    // The entries hold references, so the loop works on the member tweens themselves.
    const Change changes[] = {{mRotY, rotY, true},
                              {mLookDown, lookDown, true},
                              {mDistance, distance, false},
                              {mCamFovOrSize, fovOrSize, false}};
    const bool first = !mViewInited;
    mViewInited = true;
    for (const Change& c : changes) {
        if (c.para == nullptr) {
            continue;
        }
        if (first) {
            c.tween.SetValue(c.para->value);
        } else if (AnimateValue(c.tween, *c.para, c.angle)) {
            mPropTweening = true;
        }
        // Comes last because the parameter is still read above.
        CameraParameter::Cache(c.para);
    }
    // Values that were snapped raise no tweening flag, so they must be written to the camera here.
    FlushCamera();
}

void CameraManager::ResetView(float duration, Ease::eEaseType ease) {
    // Shares `mViewInited` with `ChangeView`: whichever runs first snaps, and the other then
    // animates.
    if (!mViewInited) {
        mViewInited = true;
        mRotY.SetValue(mDefaultRotY);
        mLookDown.SetValue(mDefaultLookDown);
        mDistance.SetValue(mDefaultDistance);
        mCamFovOrSize.SetValue(mDefaultCamFovOrSize);
        FlushCamera();
        return;
    }
    mRotY.AnimTo(mDefaultRotY, duration, ease);
    mLookDown.AnimTo(mDefaultLookDown, duration, ease);
    mDistance.AnimTo(mDefaultDistance, duration, ease);
    mCamFovOrSize.AnimTo(mDefaultCamFovOrSize, duration, ease);
    mPropTweening = true;
}

void CameraManager::ChangeOffset(const Engine::Vector3& offset, float duration,
                                 Ease::eEaseType ease) {
    // Needs no `mPropTweening`: `Update` advances this tween on every pass, and the shifted point
    // then shows up as target movement.
    mTweenTargetOffset.AnimTo(offset, duration, ease);
}

void CameraManager::FlushCamera() {
    Engine::Camera* cam = mCamera.Get();
    if (cam == nullptr) {
        return;
    }
    // Pitch and yaw without roll. The camera backs away from the point against its viewing
    // direction, so a distance of 10 puts it 10 units behind.
    const Engine::Quaternion rotation = Engine::Euler(mLookDown.Value(), mRotY.Value(), 0.f);
    const Engine::Vector3 position =
        mTargetPos.Value() - rotation * Engine::Vectors::forward * mDistance.Value();
    cam->transform()->SetPositionAndRotation(position, rotation);
    const float fovOrSize = mCamFovOrSize.Value();
    if (cam->orthographic()) {
        if (cam->orthographicSize() != fovOrSize) {
            cam->SetOrthographicSize(fovOrSize);
        }
    } else if (cam->fieldOfView() != fovOrSize) {
        cam->SetFieldOfView(fovOrSize);
    }
}

void CameraManager::Update(float deltaTime) {
    if (!mTargetInited) {
        return;
    }
    // The offset advances first so that the followed point below already includes this frame's
    // step.
    mTweenTargetOffset.Update(deltaTime);
    const Engine::Vector3 p = FollowedPoint();

    bool chase = false;
    // Compares squared lengths, so 1e-8 means 0.0001 units. `mPrevPos` moves only when the
    // threshold is passed; slower drift therefore adds up until it counts.
    if (glm::dot(p - mPrevPos, p - mPrevPos) > kMoveEpsilon) {
        mPrevPos = p;
        chase = true;
    } else {
        const Engine::Vector3 gap = mTargetPos.Value() - p;
        // The target rests, but the camera may still be short of it, for instance after a timed
        // move to a place the target has since left.
        chase = glm::dot(gap, gap) > kMoveEpsilon;
    }
    if (chase) {
        switch (mTargetPos.State()) {
            case Tween::ePropTweenState::SpeedControl:
                mTargetPos.SetTo(p);
                break;
            case Tween::ePropTweenState::None:
                // A factor of zero or less ties the camera rigidly to the target; otherwise a
                // speed-controlled chase starts, which later frames only re-aim.
                if (mFollowSpeedFactor <= 0.f) {
                    mTargetPos.SetValue(p);
                } else {
                    mTargetPos.GoTo(p, mFollowSpeedFactor, mFollowMinSpeed, mFollowMaxSpeed);
                    mPropTweening = true;
                }
                break;
            case Tween::ePropTweenState::FixedDuration:
                // A timed move arrives where the target was when it began.
                break;
        }
    }

    if (mPropTweening) {
        // Lowered first and raised again by any unfinished tween, so the flush below also writes
        // the final values before the loop goes idle.
        mPropTweening = false;
        Tween::PropTween<>* tweens[] = {&mTargetPos, &mRotY, &mLookDown, &mDistance,
                                        &mCamFovOrSize};
        for (Tween::PropTween<>* t : tweens) {
            if (t->Update(deltaTime) != Tween::eUpdateReturn::Finished) {
                mPropTweening = true;
            }
        }
        FlushCamera();
    } else if (chase) {
        // Covers the rigid follow, which changes the position without a running tween.
        FlushCamera();
    }

    if (mEarthQuakeTimer > 0.0) {
        EarthQuakeStep(deltaTime);
    }
}

void CameraManager::EarthQuake(const EarthQuakeData& data) {
    // Without a frequency there is no half period to count in.
    if (!(data.frequency > 0.f) || !std::isfinite(data.frequency) || !(shakeScale() > 0.f)) {
        return;
    }
    // A shake restarted midway must keep the original rest offset; reading the camera now would
    // capture a displaced one.
    if (!IsShaking()) {
        Engine::Camera* cam = mCamera.Get();
        mCaneraProjection = cam != nullptr ? cam->projectionOffset() : Engine::Vector2(0.f);
    }
    mEarthQuakeHardMode = data.hard;
    mEarthQuakeAmplitude = data.amplitude * shakeScale();
    mEarthQuakeDur = 0.5 / double(data.frequency);
    // A whole number of half periods; the tolerance keeps 1 s at 5 Hz at 10, not 11.
    const double halves = std::max(0.0, std::ceil(double(data.duration) / mEarthQuakeDur - 1e-6));
    mEarthQuakeTimer = halves * mEarthQuakeDur;
    if (std::isnan(data.direction)) {
        mEarthQuakeRandomDirection = true;
        mEarthQuakeDirection = Engine::Random::Range(0.f, 2.f * kPi);
    } else {
        mEarthQuakeRandomDirection = false;
        mEarthQuakeDirection = data.direction;
    }
}

namespace {
float s_shakeScale = 1.f;
}  // namespace

void CameraManager::SetShakeScale(float scale) {
    // Negative scales become 0, non-finite ones 1. A running shake keeps the amplitude it started
    // with, unless the scale is 0, which ends it.
    s_shakeScale = std::isfinite(scale) ? std::max(0.f, scale) : 1.f;
    if (!(s_shakeScale > 0.f) && s_instance && s_instance->IsShaking()) {
        s_instance->EndShake();
    }
}

float CameraManager::shakeScale() {
    return s_shakeScale;
}

void CameraManager::EarthQuakeStep(float deltaTime) {
    const double d = mEarthQuakeDur;
    // The timer runs down, so its fraction falls within a half period and jumps up at a boundary.
    // With d = 0.1 and frames of 0.02, 1.0 to 0.98 goes from 0 to 0.8, a boundary; 0.98 to 0.96
    // goes from 0.8 to 0.6, none.
    const double e = Frac(mEarthQuakeTimer / d);
    mEarthQuakeTimer -= double(deltaTime);
    if (mEarthQuakeTimer <= 0.0) {
        EndShake();
        return;
    }
    const float f = static_cast<float>(Frac(mEarthQuakeTimer / d));
    Engine::Vector2 offset(0.f);
    if (e < double(f)) {
        // A half-period boundary was passed: the next step starts where the last one ended.
        mEarthQuakeOffsetFrom = mEarthQuakeOffsetTo;
        // The last half period swings back to rest, so the shake ends without a jump.
        if (mEarthQuakeTimer <= d * (1.0 + 1e-6)) {
            mEarthQuakeOffsetTo = Engine::Vector2(0.f);
        } else {
            // A random shake turns by 120 to 240 degrees, a directed one by exactly 180, which
            // keeps it on one line.
            const float turn =
                mEarthQuakeRandomDirection ? Engine::Random::Range(2.f, 4.f) * kPi / 3.f : kPi;
            // Choosing the sign by the current angle keeps it bounded: from 0 it alternates
            // between pi and 0.
            mEarthQuakeDirection += mEarthQuakeDirection > 0.f ? -turn : turn;
            mEarthQuakeOffsetTo =
                Engine::Vector2(std::cos(mEarthQuakeDirection), std::sin(mEarthQuakeDirection)) *
                mEarthQuakeAmplitude;
        }
        if (mEarthQuakeHardMode) {
            offset = mEarthQuakeOffsetTo;
        }
    } else if (mEarthQuakeHardMode) {
        // Hard mode jumps at boundaries and holds in between, so the offset already on the camera
        // stays.
        return;
    }
    if (!mEarthQuakeHardMode) {
        // f falls from 1 to 0, so the weight moves from the old offset to the new one.
        offset = mEarthQuakeOffsetTo + (mEarthQuakeOffsetFrom - mEarthQuakeOffsetTo) * SineEase(f);
    }
    ApplyShakeOffset(offset);
}

void CameraManager::ApplyShakeOffset(const Engine::Vector2& offset) {
    Engine::Camera* cam = mCamera.Get();
    if (cam == nullptr) {
        return;
    }
    // Offsets are percentages of the shorter screen side: 1 on a 1920 by 1080 screen is 10.8
    // pixels, or 0.01125 in clip space across a full-width viewport.
    const float side = float(std::min(Engine::Screen::width(), Engine::Screen::height()));
    const Engine::Vector2 pixels = offset * side / 100.f;
    const Engine::PixelRect r = cam->pixelRect();
    // An empty viewport would mean dividing by zero below.
    if (r.width <= 0.f || r.height <= 0.f) {
        return;
    }
    // Clip space spans 2 units across the viewport, so a shift of s pixels is 2 s / size.
    cam->SetProjectionOffset(mCaneraProjection +
                             Engine::Vector2(2.f * pixels.x / r.width, 2.f * pixels.y / r.height));
}

// Clears both swing ends so that a later shake starts from rest, and gives the camera back the
// offset saved by `EarthQuake`.
void CameraManager::EndShake() {
    mEarthQuakeTimer = 0.0;
    mEarthQuakeOffsetFrom = Engine::Vector2(0.f);
    mEarthQuakeOffsetTo = Engine::Vector2(0.f);
    if (Engine::Camera* cam = mCamera.Get()) {
        cam->SetProjectionOffset(mCaneraProjection);
    }
}

}  // namespace Quorvel::Common
