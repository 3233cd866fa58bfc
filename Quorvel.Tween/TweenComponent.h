#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Quorvel.Maths/Ease.h"
#include "Quorvel.Tween/PropTween.h"
#include "Quorvel.Tween/TweenerBase.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {
template <class Owner>
class FieldList;
class CanvasGroup;
class Graphic;
class Slider;
class UIImage;
}  // namespace Engine

namespace Quorvel::Common::Tween {

/// A component that plays tween descriptions set up in content (`m_Tweens`) on its own
/// object: the auto-play ones whenever it is enabled (as `m_DisableMode` says), any one on
/// request with `PlayTween`. Entries of the same tween type share one tweener, so playing one
/// stops another of its type. The tweeners come from the `Tweener` pool and go back to it
/// when the component is destroyed.
class TweenComponent final : public Engine::Behaviour {
public:
    /// What disabling the component does to its running tweens.
    enum class eDisableMode : int32_t {
        None = 0,   ///< nothing: they keep running
        Stop = 1,   ///< stop them and put the properties back to their start values
        Pause = 2,  ///< pause them; enabling continues them
    };
    /// How an entry eases.
    enum class eEaseDefinition : int32_t {
        EaseFunction = 0,       ///< `ease` over `duration`
        Curve = 1,              ///< `curve`, squeezed or stretched over `duration`
        CurveWithDuration = 2,  ///< `curve` over its own length (its last key's time)
    };
    /// The property an entry animates (and the tweener slot it uses).
    enum class eTweenType : int32_t {
        Position = 0,
        Rotation = 1,
        RotationEuler = 2,
        Scale = 3,
        Alpha = 4,
        Color = 5,
        FillAmount = 6,
        SliderValue = 7,
        RigidbodyPosition = 8,
        RigidbodyRotation = 9,
        RigidbodyRotationEuler = 10,
        AnchoredPosition = 11,
    };
    static constexpr int kTweenTypeCount = 12;

    /// One tween description. The value field that counts depends on `tweenType`: vectors for
    /// transforms and bodies (`Rotation` reads `vector3Value` as Euler degrees), `floatValue`
    /// for alpha, fill and slider, `colorValue` for colour, `vector2Value` for anchored
    /// positions. Times in seconds.
    struct TweenData {
        bool autoPlay = false;
        bool unscaled = false;
        eTweenType tweenType = eTweenType::Position;
        float delay = 0.f;
        float duration = 1.f;
        eEaseDefinition easeDefinition = eEaseDefinition::EaseFunction;
        Ease::eEaseType ease = Ease::eEaseType::Linear;
        Engine::AnimationCurve curve{Engine::Keyframe(0.f, 0.f), Engine::Keyframe(1.f, 1.f)};
        eLoopType loop = eLoopType::Once;
        float loopInterval = 0.f;
        bool intervalKeepAtEnd = false;
        float floatValue = 0.f;
        Engine::Vector2 vector2Value{0.f};
        Engine::Vector3 vector3Value{0.f};
        Engine::Color colorValue{0.f, 0.f, 0.f, 0.f};

        static void Reflect(Engine::FieldList<TweenData>& fields);
    };

    eDisableMode m_DisableMode = eDisableMode::Stop;
    std::vector<TweenData> m_Tweens;

    ~TweenComponent() override;

    /// Plays entry `index` of `m_Tweens`. `onFinish` (may be empty) runs when that tween
    /// finishes (at every cycle's end for a looping one), or at once when nothing is played
    /// because the property's component is missing. An index outside the list does nothing.
    void PlayTween(int index, const Engine::Delegate<void()>& onFinish = nullptr);
    /// Stops whatever plays for entry `index`'s tween type, and with `reset` puts the property
    /// back to its start value. False when there is nothing to stop.
    bool StopTween(int index, bool reset);

    /// The tweener in the slot of `type`, or null (for tests and tools).
    TweenerBase<>* TweenerFor(eTweenType type) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    /// A component of the own object, looked up once on first use and kept (also when
    /// absent).
    template <class T>
    struct ComponentData {
        Engine::Ref<T> component;
        bool looked = false;
        T* Get(const Engine::GameObject& owner) {
            if (!looked) {
                looked = true;
                component = owner.template GetComponent<T>();
            }
            return component.Get();
        }
    };

    template <class S>
    void PlayTweener(eTweenType type, typename S::TargetType* target, const TweenData& data,
                     const typename S::ValueType& value);
    void ReturnTweeners();

    std::vector<TweenerBase<>*> mTweeners;  // kTweenTypeCount slots once made; pool-owned
    int32_t mEnableCount = 0;
    ComponentData<Engine::Rigidbody> mRigidbody;
    ComponentData<Engine::CanvasGroup> mCanvasGroup;
    ComponentData<Engine::Graphic> mGraphic;
    ComponentData<Engine::UIImage> mImage;
    ComponentData<Engine::Slider> mSlider;
};

/// Registers the tween module's component types ("TweenComponent").
void RegisterTweenComponents();

}  // namespace Quorvel::Common::Tween
