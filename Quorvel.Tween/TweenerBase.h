#pragma once

#include <cstdint>

#include "Quorvel.Maths/Ease.h"
#include "Quorvel.Tween/PropTween.h"
#include "Quorvel.Utils/GameUpdater.h"
#include "Quorvel.Utils/IUpdater.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace Quorvel::Common::Tween {

class Tweener;
template <class... Args>
class TweenerBase;

namespace detail {
/// `Tweener::CacheTweener`, reachable before the pool's declaration.
void CacheTweener(TweenerBase<>* tweener);
}  // namespace detail

/// The tweener family: `TweenerBase<>` is what the pool and `TweenComponent` hold,
/// `TweenerBase<O>` adds the target, `TweenerBase<S, O, T, P>` the animation itself.

/// Any tweener, whatever its target and value. Tweeners are made and owned by the `Tweener`
/// pool and live for the process: game code holds the pointer `Tweener::GetTweener` returned
/// until it gives the tweener back (`Tweener::CacheTweener`, or `AutoCache` at the finish),
/// and never deletes it. Main thread only.
template <>
class TweenerBase<> {
public:
    virtual ~TweenerBase() = default;
    TweenerBase(const TweenerBase&) = delete;
    TweenerBase& operator=(const TweenerBase&) = delete;

    /// Runs at the end of every cycle of a looping animation and when an animation finishes
    /// (listeners' errors are logged). Kept after it fires; emptied by `Stop` and `Clear`.
    Engine::Event<> OnFinishEvent;

    /// Suspends a running animation where it is.
    virtual void Pause() = 0;
    /// Continues a paused animation.
    virtual void Resume() = 0;
    /// Ends the animation where it is, without a finish callback.
    virtual void Stop() = 0;
    /// Puts the target's property back to the start value.
    virtual void Reset() = 0;
    /// Forgets the target, the callbacks and the loop settings (on return to the pool).
    virtual void Clear() = 0;
    /// Animating or paused.
    virtual bool Playing() const = 0;

protected:
    TweenerBase() = default;

private:
    friend class Tweener;
    bool mPooled = false;       // waiting in the pool
    bool mOwnedByPool = false;  // made by the pool
};

/// A tweener bound to one target of type O (an engine object or component, held by a handle
/// so that a destroyed target is simply skipped).
template <class O>
class TweenerBase<O> : public TweenerBase<> {
public:
    using TargetType = O;

    /// The live target, or null (none bound, or destroyed).
    O* Target() const { return mTarget.Get(); }
    void SetTarget(O* target) { mTarget = target; }
    /// On the first call after creation or `Clear`, reads the target's property into
    /// `Current` (and so into `StartValue`).
    void Init() {
        if (!mInited) {
            mInited = true;
            OnInit();
        }
    }
    void Clear() override {
        mTarget.Reset();
        mInited = false;
    }

protected:
    virtual void OnInit() = 0;

private:
    Engine::Ref<O> mTarget;
    bool mInited = false;
};

/// The animation of one property of one target: S is the concrete tweener, O the target
/// type, T the value type and P its property tween. While it animates the tweener is
/// registered on its updater at priority -50 and writes the tween's value into the target
/// after every update.
template <class S, class O, class T, class P>
class TweenerBase<S, O, T, P> : public TweenerBase<O> {
public:
    using Ease = Quorvel::Common::Ease;
    using ValueType = T;
    /// Where a tweener's updater comes from; asked on every registration so that the tweener
    /// follows the updater the host holds.
    using UpdaterSource = Utils::IUpdater& (*)();

    static constexpr int32_t kPriority = -50;

    ~TweenerBase() override {
        if (mAnimating) {
            Unregister();
        }
    }

    /// Gives the tweener back to the pool by itself when an animation finishes.
    bool AutoCache = false;

    /// Animates to `to` over `duration` seconds of game (scaled) time.
    void To(const T& to, float duration, Ease::eEaseType ease = Ease::eEaseType::Linear) {
        Start(false, to, 0.f, duration, ease, nullptr);
    }
    void To(const T& to, float duration, const Engine::AnimationCurve& curve) {
        Start(false, to, 0.f, duration, Ease::eEaseType::Linear, &curve);
    }
    /// The same on unscaled (real) time.
    void UnscaledTo(const T& to, float duration, Ease::eEaseType ease = Ease::eEaseType::Linear) {
        Start(true, to, 0.f, duration, ease, nullptr);
    }
    void UnscaledTo(const T& to, float duration, const Engine::AnimationCurve& curve) {
        Start(true, to, 0.f, duration, Ease::eEaseType::Linear, &curve);
    }
    /// After `delay` seconds of game time.
    void DelayTo(const T& to, float delay, float duration,
                 Ease::eEaseType ease = Ease::eEaseType::Linear) {
        Start(false, to, delay, duration, ease, nullptr);
    }
    void DelayTo(const T& to, float delay, float duration, const Engine::AnimationCurve& curve) {
        Start(false, to, delay, duration, Ease::eEaseType::Linear, &curve);
    }
    /// After `delay` seconds of real time, on real time.
    void UnscaledDelayTo(const T& to, float delay, float duration,
                         Ease::eEaseType ease = Ease::eEaseType::Linear) {
        Start(true, to, delay, duration, ease, nullptr);
    }
    void UnscaledDelayTo(const T& to, float delay, float duration,
                         const Engine::AnimationCurve& curve) {
        Start(true, to, delay, duration, Ease::eEaseType::Linear, &curve);
    }

    /// The tween's value (what was last applied to the target).
    const T& Current() const { return mPropTween.Value(); }
    /// Sets the tween's value and the start value, stopping a timed animation inside the
    /// tween (the target is written on the next apply).
    void SetCurrent(const T& value) {
        mPropTween.SetValue(value);
        mStartValue = value;
    }
    /// The value taken at `Init` (or last set through `SetCurrent`).
    const T& StartValue() const { return mStartValue; }
    /// True when the running animation counts unscaled time.
    bool Unscaled() const { return mUnscaled; }

    eLoopType Loop() const { return mPropTween.Loop(); }
    void SetLoop(eLoopType loop) { mPropTween.SetLoop(loop); }
    float LoopInterval() const { return mPropTween.LoopInterval(); }
    void SetLoopInterval(float seconds) { mPropTween.SetLoopInterval(seconds); }
    bool IntervalKeepAtEnd() const { return mPropTween.IntervalKeepAtEnd(); }
    void SetIntervalKeepAtEnd(bool keepAtEnd) { mPropTween.SetIntervalKeepAtEnd(keepAtEnd); }

    bool Playing() const override { return mAnimating || mPaused; }

    void Pause() override {
        if (mAnimating) {
            Unregister();
            mAnimating = false;
            mPaused = true;
        }
    }
    void Resume() override {
        if (mPaused && !mAnimating) {
            mAnimating = true;
            mPaused = false;
            Register();
        }
    }
    void Stop() override {
        if (mAnimating) {
            Unregister();
            mAnimating = false;
            mPropTween.SetValue(mPropTween.Value());  // frozen where it is
        }
        mPaused = false;
        this->OnFinishEvent.Clear();
    }
    void Reset() override {
        mPropTween.SetValue(mStartValue);
        OnApply(mStartValue);
    }
    void Clear() override {
        if (mAnimating) {
            Unregister();
            mAnimating = false;
        }
        OnClear();
        AutoCache = false;
        mPaused = false;
        this->OnFinishEvent.Clear();
        mPropTween.SetLoop(eLoopType::Once);
        mPropTween.SetLoopInterval(0.f);
        mPropTween.SetIntervalKeepAtEnd(false);
        TweenerBase<O>::Clear();
    }

protected:
    /// `updater` gives the updater that drives the tweener: the per-frame one unless told.
    explicit TweenerBase(UpdaterSource updater = &Utils::GameUpdater::updater)
        : mUpdater(updater) {}

    /// Writes `value` into the target (nothing when the target has gone).
    virtual void OnApply(const T& value) = 0;
    /// After an animation finished, before the finish callbacks.
    virtual void OnFinish() {}
    /// On `Clear`, before the target is forgotten.
    virtual void OnClear() {}

private:
    friend class Tweener;

    void Start(bool unscaled, const T& to, float delay, float duration, Ease::eEaseType ease,
               const Engine::AnimationCurve* curve) {
        mUnscaled = unscaled;
        const bool done = curve != nullptr ? mPropTween.DelayAnimTo(to, delay, duration, *curve)
                                           : mPropTween.DelayAnimTo(to, delay, duration, ease);
        if (!done && !mAnimating) {
            mAnimating = true;
            // A new animation replaces a paused one; leaving the pause would let a later
            // Resume register an idle tween and report a finish that never happened.
            mPaused = false;
            Register();
        }
        OnApply(mPropTween.Value());
    }

    void OnUpdate(float deltaTime) {
        const eUpdateReturn r = mPropTween.Update(deltaTime);
        if (r == eUpdateReturn::NoUpdate) {
            return;
        }
        OnApply(mPropTween.Value());
        if (r == eUpdateReturn::LoopFinish) {
            this->OnFinishEvent.RaiseSafely("Tweener OnFinishEvent");
        } else if (r == eUpdateReturn::Finished) {
            Unregister();
            mAnimating = false;
            OnFinish();
            this->OnFinishEvent.RaiseSafely("Tweener OnFinishEvent");
            if (AutoCache) {
                detail::CacheTweener(this);
            }
        }
    }

    void Register() {
        if (!mOnUpdate) {
            mOnUpdate = Utils::UpdateDelegate(this, &TweenerBase::OnUpdate);
        }
        Utils::IUpdater& updater = mUpdater();
        if (mUnscaled) {
            updater.AddUnScaled(mOnUpdate, kPriority);
        } else {
            updater.Add(mOnUpdate, kPriority);
        }
    }
    void Unregister() { mUpdater().Remove(mOnUpdate); }

    UpdaterSource mUpdater;
    bool mUnscaled = false;
    T mStartValue{};
    P mPropTween;
    bool mAnimating = false;
    bool mPaused = false;
    Utils::UpdateDelegate mOnUpdate;
};

}  // namespace Quorvel::Common::Tween
