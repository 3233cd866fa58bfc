#pragma once

#include <cmath>
#include <cstdint>
#include <utility>

#include "Quorvel.Maths/Ease.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/core/Errors.h"

namespace Quorvel::Common::Tween {

/// What a property tween is doing.
enum class ePropTweenState : int32_t {
    None = 0,           ///< idle: the value stays as set
    SpeedControl = 1,   ///< chasing `To` at a speed proportional to the distance left
    FixedDuration = 2,  ///< a timed animation
};

/// How a timed animation repeats. `Once` and `Back` finish; the others run until replaced.
enum class eLoopType : int32_t {
    Once = 0,          ///< From -> To
    Back = 1,          ///< To -> From
    Loop = 2,          ///< From -> To, again and again
    PingPong = 3,      ///< From -> To -> From ..., the eased curve mirrored on the way back
    Yoyo = 4,          ///< as PingPong, the eased curve replayed forward from the other end
    BackLoop = 5,      ///< To -> From, again and again
    BackPingPong = 6,  ///< To -> From -> To ...
    BackYoyo = 7,
};

/// What one `Update` did.
enum class eUpdateReturn : int32_t {
    Update = 0,      ///< the value changed; still running
    NoUpdate = 1,    ///< still in the delay; the value is untouched
    Finished = 2,    ///< done, or idle
    LoopFinish = 3,  ///< a cycle boundary was crossed in this update
};

template <class T = void>
class PropTween;

/// A value animator of any type, as its owner sees it: `PropTween<>` is the untyped base.
template <>
class PropTween<void> {
public:
    virtual ~PropTween() = default;
    /// Advances the tween by `deltaTime` seconds.
    virtual eUpdateReturn Update(float deltaTime) = 0;
};

/// Holds one value of type T and moves it over a fixed duration (eased or along a curve,
/// after an optional delay, with one of eight loop modes and an optional hold between
/// cycles), or toward a target at a speed proportional to the remaining distance. It does
/// not tick itself: its owner calls `Update` once per frame or physics step and reads
/// `Value()`. `Update` does a constant amount of work and allocates nothing.
template <class T>
class PropTween : public PropTween<void> {
public:
    using Ease = Quorvel::Common::Ease;

    const T& Value() const { return mValue; }
    /// Stops any animation and jumps to `value`.
    void SetValue(const T& value) {
        mState = ePropTweenState::None;
        mValue = value;
    }
    const T& To() const { return mTo; }
    /// Retargets a speed-controlled chase; outside one it raises `InvalidOperationError`.
    void SetTo(const T& to) {
        if (mState != ePropTweenState::SpeedControl) {
            throw Engine::InvalidOperationError("'To' can only be set during SpeedControl !");
        }
        mTo = to;
    }

    /// A timed animation from the current value to `to` over `duration` seconds. Returns true
    /// when it completed at once (nothing to animate), false when it has started.
    bool AnimTo(const T& to, float duration, Ease::eEaseType ease = Ease::eEaseType::Linear) {
        return AnimToInternal(to, 0.f, duration, ease, nullptr);
    }
    /// The same along `curve` (copied): the curve is evaluated from 0 to its last key's time
    /// over the duration; a negative duration takes the curve's own length.
    bool AnimTo(const T& to, float duration, const Engine::AnimationCurve& curve) {
        return AnimToInternal(to, 0.f, duration, Ease::eEaseType::Linear, &curve);
    }
    /// The same after `delay` seconds, during which the value stays where it is.
    bool DelayAnimTo(const T& to, float delay, float duration,
                     Ease::eEaseType ease = Ease::eEaseType::Linear) {
        return AnimToInternal(to, delay, duration, ease, nullptr);
    }
    bool DelayAnimTo(const T& to, float delay, float duration,
                     const Engine::AnimationCurve& curve) {
        return AnimToInternal(to, delay, duration, Ease::eEaseType::Linear, &curve);
    }
    /// Chases `to` at distance × `speedFactor` units per second, kept within
    /// [`minSpeed`, `maxSpeed`], landing exactly on it. Nothing moves until the next `Update`.
    /// Floats and vectors only: other types raise `NotImplementedError` on that update.
    void GoTo(const T& to, float speedFactor, float minSpeed, float maxSpeed) {
        mState = ePropTweenState::SpeedControl;
        mFrom = mValue;
        mTo = to;
        mSpeedFactor = speedFactor;
        mMinSpeed = minSpeed;
        mMaxSpeed = maxSpeed;
    }

    eUpdateReturn Update(float deltaTime) override {
        switch (mState) {
            case ePropTweenState::SpeedControl:
                return UpdateSpeed(deltaTime);
            case ePropTweenState::FixedDuration:
                return UpdateTimed(deltaTime);
            case ePropTweenState::None:
                break;
        }
        return Ending(deltaTime);
    }

    /// from + (to - from) · t, t not clamped (eases overshoot).
    virtual T Lerp(const T& from, const T& to, float t) const = 0;
    /// The distance the speed control measures.
    virtual float GetDistance(const T& from, const T& to) const = 0;
    /// One step of `delta` units from `current` toward `to` into `val`; true when it arrived
    /// (then `val` is exactly `to`).
    virtual bool SpeedEnvaluate(const T& current, const T& to, float delta, T& val) const = 0;

    eLoopType Loop() const { return mLoop; }
    void SetLoop(eLoopType loop) { mLoop = loop; }
    /// Seconds of hold after each cycle of a looping animation.
    float LoopInterval() const { return mLoopInterval; }
    void SetLoopInterval(float seconds) { mLoopInterval = seconds; }
    /// Whether `Loop` and `BackLoop` hold at `To` (true) or at `From` (false).
    bool IntervalKeepAtEnd() const { return mIntervalKeepAtEnd; }
    void SetIntervalKeepAtEnd(bool keepAtEnd) { mIntervalKeepAtEnd = keepAtEnd; }
    ePropTweenState State() const { return mState; }
    /// Cycles completed by the current animation.
    int32_t LoopCount() const { return mLoopCount; }
    /// The value the current animation started from.
    const T& From() const { return mFrom; }

protected:
    PropTween() = default;

private:
    bool AnimToInternal(const T& to, float delay, float duration, Ease::eEaseType ease,
                        const Engine::AnimationCurve* curve) {
        mLoopCount = 0;
        mIntervalTimeout = 0.f;
        mCurveLength = curve != nullptr && curve->length() >= 2 ? curve->keys().back().time : 0.f;
        if (mCurveLength > 0.f && duration < 0.f) {
            duration = mCurveLength;
        }
        if (delay <= 0.f && duration <= 0.f) {
            mState = ePropTweenState::None;
            if (mLoop != eLoopType::Back) {
                mValue = to;
            }
            return true;
        }
        mFrom = mValue;
        mTo = to;
        mState = ePropTweenState::FixedDuration;
        // A delayed animation without duration is a jump once the delay has passed; 0 marks it.
        mDuration = duration > 0.f ? 1.f / duration : 0.f;
        mEaseFunc = Ease::GetEaseFunc(ease);
        mHasCurve = curve != nullptr;
        if (curve != nullptr) {
            mCurve = *curve;  // reuses the keys' storage of earlier animations
        }
        mTimer = delay > 0.f ? -delay : 0.f;
        Update(0.f);
        return false;
    }

    eUpdateReturn UpdateSpeed(float deltaTime) {
        float speed = GetDistance(mValue, mTo) * mSpeedFactor;
        speed = speed < mMinSpeed ? mMinSpeed : (speed > mMaxSpeed ? mMaxSpeed : speed);
        T next = mValue;
        const bool arrived = SpeedEnvaluate(mValue, mTo, speed * deltaTime, next);
        mValue = next;
        return arrived ? Ending(deltaTime) : eUpdateReturn::Update;
    }

    eUpdateReturn UpdateTimed(float deltaTime) {
        float dt = deltaTime;
        if (mIntervalTimeout > 0.f) {
            // The hold eats the frame; what is left after it carries into the next cycle.
            mIntervalTimeout -= dt;
            if (mIntervalTimeout > 0.f) {
                dt = 0.f;
            } else {
                dt = -mIntervalTimeout;
                mIntervalTimeout = 0.f;
            }
        }
        mTimer += dt;
        if (mDuration <= 0.f) {
            if (mTimer < 0.f) {
                return eUpdateReturn::NoUpdate;
            }
            if (mLoop != eLoopType::Back) {
                mValue = mTo;
            }
            return Ending(deltaTime);
        }
        float p = mTimer * mDuration;  // progress in cycles
        if (p < 0.f) {
            return eUpdateReturn::NoUpdate;
        }

        const bool finite = mLoop == eLoopType::Once || mLoop == eLoopType::Back;
        const float c = std::floor(p);
        eUpdateReturn result = eUpdateReturn::Update;
        if (p >= 1.f && finite) {
            result = eUpdateReturn::Finished;
        } else if (static_cast<float>(mLoopCount) < c) {
            const float overshoot = (p - c) / mDuration;
            const float owed = mLoopInterval * (c - static_cast<float>(mLoopCount));
            mIntervalTimeout = owed > overshoot ? owed - overshoot : 0.f;
            if (owed >= overshoot) {
                // Wait exactly at the boundary; the overshoot counts as hold time.
                mTimer -= overshoot;
                p = c;
            }
            mLoopCount = static_cast<int32_t>(c);
            result = eUpdateReturn::LoopFinish;
        }

        const bool holding = mIntervalTimeout > 0.f;
        const float cycleStart = std::floor(p);
        const bool odd = std::fmod(cycleStart, 2.f) != 0.f;
        const float frac = p - cycleStart;
        const T* a = &mFrom;
        const T* b = &mTo;
        float t = frac;
        switch (mLoop) {
            case eLoopType::Once:
                t = Clamp01(p);
                break;
            case eLoopType::Back:
                std::swap(a, b);
                t = Clamp01(p);
                break;
            case eLoopType::Loop:
                t = holding ? (mIntervalKeepAtEnd ? 1.f : 0.f) : frac;
                break;
            case eLoopType::BackLoop:
                std::swap(a, b);
                t = holding ? (mIntervalKeepAtEnd ? 0.f : 1.f) : frac;
                break;
            case eLoopType::BackPingPong:
                std::swap(a, b);
                [[fallthrough]];
            case eLoopType::PingPong:
                t = odd ? 1.f - frac : frac;
                t = holding ? std::nearbyint(t) : t;
                break;
            case eLoopType::BackYoyo:
                std::swap(a, b);
                [[fallthrough]];
            case eLoopType::Yoyo:
                if (odd) {
                    std::swap(a, b);
                }
                t = holding ? std::nearbyint(frac) : frac;
                break;
            default:  // a value outside the enum animates as Once
                t = Clamp01(p);
                break;
        }
        const float e = mHasCurve ? mCurve.Evaluate(t * mCurveLength) : mEaseFunc(t);
        mValue = Lerp(*a, *b, e);
        return result == eUpdateReturn::Finished ? Ending(deltaTime) : result;
    }

    // An animation that ends in an update of zero length keeps its state until a non-zero
    // update, so that the update that reports the end is a real one.
    eUpdateReturn Ending(float deltaTime) {
        if (deltaTime != 0.f) {
            mState = ePropTweenState::None;
        }
        return eUpdateReturn::Finished;
    }

    static float Clamp01(float v) { return v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }

    T mValue{};
    T mTo{};
    float mTimer = 0.f;     // seconds run, holds excluded; negative during the delay
    float mDuration = 0.f;  // cycles per second (1 / duration)
    float mSpeedFactor = 0.f;
    float mMinSpeed = 0.f;
    float mMaxSpeed = 0.f;
    Ease::EaseFunc mEaseFunc = Ease::GetEaseFunc(Ease::eEaseType::Linear);
    Engine::AnimationCurve mCurve;
    bool mHasCurve = false;
    float mCurveLength = 0.f;
    float mIntervalTimeout = 0.f;  // seconds left of the current hold
    eLoopType mLoop = eLoopType::Once;
    float mLoopInterval = 0.f;
    bool mIntervalKeepAtEnd = false;
    ePropTweenState mState = ePropTweenState::None;
    int32_t mLoopCount = 0;
    T mFrom{};
};

}  // namespace Quorvel::Common::Tween
