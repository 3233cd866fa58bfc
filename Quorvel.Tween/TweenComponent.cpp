/*
 * Turns the entries of m_Tweens into running tweeners and ties them to the component's enable,
 * disable and destroy calls. PlayTween picks the target and value for an entry, and PlayTweener
 * fills the slot of that tween type with a pooled tweener, configures it and starts it. The slots
 * in mTweeners are shared by playing, stopping, pausing and resuming, and stay empty until the
 * first play. ReturnTweeners gives them back to the pool. The name tables and field registrations
 * near the top describe the same data to the engine's content system.
 */
#include "Quorvel.Tween/TweenComponent.h"

#include <array>
#include <string>
#include <typeinfo>

#include "Quorvel.Tween/PositionTweener.h"
#include "Quorvel.Tween/RigidbodyTweeners.h"
#include "Quorvel.Tween/RotationEulerTweener.h"
#include "Quorvel.Tween/RotationTweener.h"
#include "Quorvel.Tween/ScaleTweener.h"
#include "Quorvel.Tween/Tweener.h"
#include "Quorvel.Tween/UITweenerTypes.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/NamedEnum.h"
#include "engine/core/SafeInvoke.h"

namespace Quorvel::Common::Tween {

namespace {

using TC = TweenComponent;

// clang-format off
constexpr std::array<const char*, 41> kEaseNames = {
    "Linear",
    "QuadIn", "QuadOut", "QuadInOut", "QuadOutIn",
    "CubicIn", "CubicOut", "CubicInOut", "CubicOutIn",
    "QuartIn", "QuartOut", "QuartInOut", "QuartOutIn",
    "QuintIn", "QuintOut", "QuintInOut", "QuintOutIn",
    "ExpoIn", "ExpoOut", "ExpoInOut", "ExpoOutIn",
    "CircIn", "CircOut", "CircInOut", "CircOutIn",
    "SineIn", "SineOut", "SineInOut", "SineOutIn",
    "ElasticIn", "ElasticOut", "ElasticInOut", "ElasticOutIn",
    "BounceIn", "BounceOut", "BounceInOut", "BounceOutIn",
    "BackIn", "BackOut", "BackInOut", "BackOutIn",
};
// clang-format on
constexpr std::array<const char*, 8> kLoopNames = {"Once", "Back",     "Loop",         "PingPong",
                                                   "Yoyo", "BackLoop", "BackPingPong", "BackYoyo"};
// Listed in the order of the enum's values 0 to 2, so position 1 is Stop; a reordered enum needs
// the same change here.
constexpr std::array<const char*, 3> kDisableModeNames = {"None", "Stop", "Pause"};
constexpr std::array<const char*, 3> kEaseDefinitionNames = {"EaseFunction", "Curve",
                                                             "CurveWithDuration"};
// The array size comes from kTweenTypeCount, so a new tween type needs that count raised and a
// name added at its own position. Too many names fail to compile, but too few compile and leave
// null pointers at the end.
constexpr std::array<const char*, TC::kTweenTypeCount> kTweenTypeNames = {"Position",
                                                                          "Rotation",
                                                                          "RotationEuler",
                                                                          "Scale",
                                                                          "Alpha",
                                                                          "Color",
                                                                          "FillAmount",
                                                                          "SliderValue",
                                                                          "RigidbodyPosition",
                                                                          "RigidbodyRotation",
                                                                          "RigidbodyRotationEuler",
                                                                          "AnchoredPosition"};

}  // namespace

}  // namespace Quorvel::Common::Tween

namespace Engine {

namespace QT = Quorvel::Common::Tween;

// An explicit specialization must be declared in a namespace enclosing the primary template and
// before any use that would instantiate it, so these sit in Engine, between the name tables and
// the field registrations below.
template <>
struct FieldTraits<Quorvel::Common::Ease::eEaseType>
    : NamedEnum<Quorvel::Common::Ease::eEaseType, QT::kEaseNames> {};
template <>
struct FieldTraits<QT::eLoopType> : NamedEnum<QT::eLoopType, QT::kLoopNames> {};
template <>
struct FieldTraits<QT::TC::eDisableMode> : NamedEnum<QT::TC::eDisableMode, QT::kDisableModeNames> {
};
template <>
struct FieldTraits<QT::TC::eEaseDefinition>
    : NamedEnum<QT::TC::eEaseDefinition, QT::kEaseDefinitionNames> {};
template <>
struct FieldTraits<QT::TC::eTweenType> : NamedEnum<QT::TC::eTweenType, QT::kTweenTypeNames> {};

}  // namespace Engine

namespace Quorvel::Common::Tween {

// The strings are independent of the member names they match today: renaming a member leaves its
// content name unchanged, and a new member stays unknown to content until it is added here.
void TweenComponent::TweenData::Reflect(Engine::FieldList<TweenData>& fields) {
    fields.Field("autoPlay", &TweenData::autoPlay)
        .Field("unscaled", &TweenData::unscaled)
        .Field("tweenType", &TweenData::tweenType)
        .Field("delay", &TweenData::delay)
        .Field("duration", &TweenData::duration)
        .Field("easeDefinition", &TweenData::easeDefinition)
        .Field("ease", &TweenData::ease)
        .Field("curve", &TweenData::curve)
        .Field("loop", &TweenData::loop)
        .Field("loopInterval", &TweenData::loopInterval)
        .Field("intervalKeepAtEnd", &TweenData::intervalKeepAtEnd)
        .Field("floatValue", &TweenData::floatValue)
        .Field("vector2Value", &TweenData::vector2Value)
        .Field("vector3Value", &TweenData::vector3Value)
        .Field("colorValue", &TweenData::colorValue);
}

// Just the two settings are registered; the slots, the enable count and the remembered component
// lookups are runtime state.
void RegisterTweenComponents() {
    Engine::ComponentRegistry::Instance()
        .Register<TweenComponent>("TweenComponent")
        .Field("m_DisableMode", &TweenComponent::m_DisableMode)
        .Field("m_Tweens", &TweenComponent::m_Tweens);
}

// Covers a component destroyed without OnDestroy having run. After OnDestroy the slots are already
// empty, so the second call returns nothing twice.
TweenComponent::~TweenComponent() {
    ReturnTweeners();
}

// A negative type becomes a huge size_t and fails the bound check, as does any type while no slots
// have been made.
TweenerBase<>* TweenComponent::TweenerFor(eTweenType type) const {
    const auto k = static_cast<size_t>(type);
    return k < mTweeners.size() ? mTweeners[k] : nullptr;
}

// The first enable starts the auto-play entries in all three modes. From the second on, Stop
// starts them again, Pause resumes the existing tweeners, and None does neither because its tweens
// were left running.
void TweenComponent::OnEnable() {
    ++mEnableCount;
    if (m_DisableMode == eDisableMode::Pause && mEnableCount > 1) {
        for (TweenerBase<>* t : mTweeners) {
            if (t != nullptr) {
                t->Resume();
            }
        }
        return;
    }
    if (m_DisableMode == eDisableMode::Stop || mEnableCount == 1) {
        for (size_t i = 0; i < m_Tweens.size(); ++i) {
            if (m_Tweens[i].autoPlay) {
                PlayTween(static_cast<int>(i));
            }
        }
    }
}

// Stop halts the tweener before Reset puts the property back. In None mode the loop changes
// nothing.
void TweenComponent::OnDisable() {
    for (TweenerBase<>* t : mTweeners) {
        if (t == nullptr) {
            continue;
        }
        if (m_DisableMode == eDisableMode::Stop) {
            t->Stop();
            t->Reset();
        } else if (m_DisableMode == eDisableMode::Pause) {
            t->Pause();
        }
    }
}

void TweenComponent::OnDestroy() {
    ReturnTweeners();
}

// CacheTweener ignores null slots and clears each tweener before queueing it. Emptying the vector
// afterwards drops the pointers, which may soon belong to another owner, and makes a later
// PlayTween build fresh slots.
void TweenComponent::ReturnTweeners() {
    for (TweenerBase<>* t : mTweeners) {
        Tweener::CacheTweener(t);
    }
    mTweeners.clear();
    mTweeners.shrink_to_fit();
}

void TweenComponent::PlayTween(int index, const Engine::Delegate<void()>& onFinish) {
    if (index < 0 || static_cast<size_t>(index) >= m_Tweens.size()) {
        return;
    }
    // Slots are made on the first valid play, so a component that plays nothing holds no slot
    // storage.
    if (mTweeners.empty()) {
        mTweeners.assign(kTweenTypeCount, nullptr);
    }
    const TweenData& d = m_Tweens[static_cast<size_t>(index)];
    const auto k = static_cast<size_t>(d.tweenType);
    // Content is checked on load; code that sets a type outside the enum plays nothing.
    TweenerBase<>* const previous = k < mTweeners.size() ? mTweeners[k] : nullptr;
    // The running tween of this type is stopped before the target is looked up, so it ends even if
    // the new entry then finds no component to animate.
    if (previous != nullptr) {
        previous->Stop();
    }
    switch (d.tweenType) {
        case eTweenType::Position:
            PlayTweener<PositionTweener>(d.tweenType, transform(), d, d.vector3Value);
            break;
        // The Euler degrees become one quaternion, which keeps no turn count. From no rotation, a
        // y of 270 gives a negative dot product in Lerp, so the end is negated and the body turns
        // 90 degrees the other way; RotationEuler goes through the full 270.
        case eTweenType::Rotation:
            PlayTweener<RotationTweener>(d.tweenType, transform(), d,
                                         Engine::Euler(d.vector3Value));
            break;
        case eTweenType::RotationEuler:
            PlayTweener<RotationEulerTweener>(d.tweenType, transform(), d, d.vector3Value);
            break;
        case eTweenType::Scale:
            PlayTweener<ScaleTweener>(d.tweenType, transform(), d, d.vector3Value);
            break;
        // Body types have slots of their own, so a Position entry and a RigidbodyPosition entry do
        // not stop each other and can run at once on the same object.
        case eTweenType::RigidbodyPosition:
            if (Engine::Rigidbody* body = mRigidbody.Get(*gameObject())) {
                PlayTweener<RigidbodyPositionTweener>(d.tweenType, body, d, d.vector3Value);
            }
            break;
        case eTweenType::RigidbodyRotation:
            if (Engine::Rigidbody* body = mRigidbody.Get(*gameObject())) {
                PlayTweener<RigidbodyRotationTweener>(d.tweenType, body, d,
                                                      Engine::Euler(d.vector3Value));
            }
            break;
        case eTweenType::RigidbodyRotationEuler:
            if (Engine::Rigidbody* body = mRigidbody.Get(*gameObject())) {
                PlayTweener<RigidbodyRotationEulerTweener>(d.tweenType, body, d, d.vector3Value);
            }
            break;
        // A CanvasGroup takes precedence over a Graphic. Both tweener classes use the one Alpha
        // slot, which is why PlayTweener checks the class of what it finds there.
        case eTweenType::Alpha:
            if (Engine::CanvasGroup* group = mCanvasGroup.Get(*gameObject())) {
                PlayTweener<CanvasGroupAlphaTweener>(d.tweenType, group, d, d.floatValue);
            } else if (Engine::Graphic* graphic = mGraphic.Get(*gameObject())) {
                PlayTweener<GraphicAlphaTweener>(d.tweenType, graphic, d, d.floatValue);
            }
            break;
        case eTweenType::Color:
            if (Engine::Graphic* graphic = mGraphic.Get(*gameObject())) {
                PlayTweener<GraphicColorTweener>(d.tweenType, graphic, d, d.colorValue);
            }
            break;
        case eTweenType::FillAmount:
            if (Engine::UIImage* image = mImage.Get(*gameObject())) {
                PlayTweener<ImageFillTweener>(d.tweenType, image, d, d.floatValue);
            }
            break;
        case eTweenType::SliderValue:
            if (Engine::Slider* slider = mSlider.Get(*gameObject())) {
                PlayTweener<SliderValueTweener>(d.tweenType, slider, d, d.floatValue);
            }
            break;
        case eTweenType::AnchoredPosition:
            // The cast gives null for a transform that is not a RectTransform, and the entry then
            // plays nothing.
            if (auto* rect = dynamic_cast<Engine::RectTransform*>(transform())) {
                PlayTweener<AnchoredPositionTweener>(d.tweenType, rect, d, d.vector2Value);
            }
            break;
        default:
            // Sprite renderers are not part of the engine: such entries play nothing.
            break;
    }
    // The slot may still hold an idle tweener from an earlier play, so finding one is not enough:
    // the callback is attached only if it is playing now, and otherwise runs at once so the caller
    // is not left waiting.
    if (onFinish) {
        TweenerBase<>* t = k < mTweeners.size() ? mTweeners[k] : nullptr;
        if (t != nullptr && t->Playing()) {
            t->OnFinishEvent.Add(onFinish);
        } else {
            Engine::InvokeSafely("TweenComponent.PlayTween finish callback", [&] { onFinish(); });
        }
    }
}

// The template can be defined here because it is private and its calls are all in PlayTween above.
// That caller guarantees a non-null component target and a type within the slots.
template <class S>
void TweenComponent::PlayTweener(eTweenType type, typename S::TargetType* target,
                                 const TweenData& d, const typename S::ValueType& value) {
    TweenerBase<>*& slot = mTweeners[static_cast<size_t>(type)];
    S* tweener = nullptr;
    // The null test must come first, since typeid on a null pointer's target throws. Requiring the
    // exact class makes the static_cast valid and lets repeated plays reuse the tweener without
    // going to the pool.
    if (slot != nullptr && typeid(*slot) == typeid(S)) {
        tweener = static_cast<S*>(slot);
    } else {
        tweener = Tweener::GetTweener<S>(target);
        // The old tweener goes back to the pool, cleared, before its pointer is overwritten; on
        // the first play of a type the slot is null and the call does nothing.
        Tweener::CacheTweener(slot);
        slot = tweener;
    }
    // Loop settings are written on every play, because a reused tweener may still carry those of
    // another entry of the same type. They are set before the call that starts the tween.
    tweener->SetLoop(d.loop);
    tweener->SetLoopInterval(d.loopInterval);
    tweener->SetIntervalKeepAtEnd(d.intervalKeepAtEnd);
    // A curve needs two keys to have a length; with fewer it counts as none (linear).
    const bool curve = d.easeDefinition != eEaseDefinition::EaseFunction && d.curve.length() >= 2;
    const Ease::eEaseType ease =
        d.easeDefinition == eEaseDefinition::EaseFunction ? d.ease : Ease::eEaseType::Linear;
    // The -1 replaces the entry's own duration, which CurveWithDuration does not use; with Curve
    // and a duration of 2, the 2 is passed on.
    const float duration =
        d.easeDefinition == eEaseDefinition::CurveWithDuration ? -1.f : d.duration;
    if (curve) {
        if (d.unscaled) {
            tweener->UnscaledDelayTo(value, d.delay, duration, d.curve);
        } else {
            tweener->DelayTo(value, d.delay, duration, d.curve);
        }
    } else if (d.unscaled) {
        tweener->UnscaledDelayTo(value, d.delay, duration, ease);
    } else {
        tweener->DelayTo(value, d.delay, duration, ease);
    }
}

// Works on the slot, not the entry: if entries 0 and 2 are both Position and 0 is playing,
// StopTween(2, false) stops it. True means the slot held a tweener, even one that had already
// finished.
bool TweenComponent::StopTween(int index, bool reset) {
    if (mTweeners.empty() || index < 0 || static_cast<size_t>(index) >= m_Tweens.size()) {
        return false;
    }
    const auto k = static_cast<size_t>(m_Tweens[static_cast<size_t>(index)].tweenType);
    TweenerBase<>* t = k < mTweeners.size() ? mTweeners[k] : nullptr;
    if (t == nullptr) {
        return false;
    }
    t->Stop();
    if (reset) {
        t->Reset();
    }
    return true;
}

}  // namespace Quorvel::Common::Tween
