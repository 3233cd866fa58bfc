#pragma once

// Tweeners of UI and sprite properties, written against the accessors their targets offer
// (`alpha()`/`SetAlpha`, `color()`/`SetColor`, `fillAmount()`/`SetFillAmount`,
// `value()`/`SetValue`, `anchoredPosition()`/`SetAnchoredPosition`). Each template becomes
// one concrete tweener class per target type, e.g. a canvas group's alpha tweener is
// `AlphaTweenerOf<CanvasGroup>`; each target type gets its own queue in the pool.

#include <concepts>

#include "Quorvel.Tween/ColorTween.h"
#include "Quorvel.Tween/FloatTween.h"
#include "Quorvel.Tween/TweenerBase.h"
#include "Quorvel.Tween/Vector2Tween.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Quorvel::Common::Tween {

template <class O>
concept AlphaTarget = std::derived_from<O, Engine::Object> && requires(O& o, float a) {
    { o.alpha() } -> std::convertible_to<float>;
    o.SetAlpha(a);
};
template <class O>
concept ColorTarget = std::derived_from<O, Engine::Object> && requires(O& o, Engine::Color c) {
    { o.color() } -> std::convertible_to<Engine::Color>;
    o.SetColor(c);
};
template <class O>
concept FillTarget = std::derived_from<O, Engine::Object> && requires(O& o, float f) {
    { o.fillAmount() } -> std::convertible_to<float>;
    o.SetFillAmount(f);
};
template <class O>
concept ValueTarget = std::derived_from<O, Engine::Object> && requires(O& o, float v) {
    { o.value() } -> std::convertible_to<float>;
    o.SetValue(v);
};
template <class O>
concept AnchoredTarget = std::derived_from<O, Engine::Object> && requires(O& o, Engine::Vector2 p) {
    { o.anchoredPosition() } -> std::convertible_to<Engine::Vector2>;
    o.SetAnchoredPosition(p);
};

/// Animates a target's alpha (a canvas group's).
template <AlphaTarget O>
class AlphaTweenerOf final : public TweenerBase<AlphaTweenerOf<O>, O, float, FloatTween> {
protected:
    void OnInit() override {
        if (O* o = this->Target()) {
            this->SetCurrent(o->alpha());
        }
    }
    void OnApply(const float& value) override {
        if (O* o = this->Target()) {
            o->SetAlpha(value);
        }
    }
};

/// Animates the alpha of a target's colour, leaving red, green and blue alone (a UI
/// graphic's, a sprite renderer's).
template <ColorTarget O>
class ColorAlphaTweenerOf final : public TweenerBase<ColorAlphaTweenerOf<O>, O, float, FloatTween> {
protected:
    void OnInit() override {
        if (O* o = this->Target()) {
            this->SetCurrent(Engine::Color(o->color()).a);
        }
    }
    void OnApply(const float& value) override {
        if (O* o = this->Target()) {
            Engine::Color c = o->color();
            c.a = value;
            o->SetColor(c);
        }
    }
};

/// Animates a target's whole colour (a UI graphic's, a sprite renderer's).
template <ColorTarget O>
class ColorTweenerOf final : public TweenerBase<ColorTweenerOf<O>, O, Engine::Color, ColorTween> {
protected:
    void OnInit() override {
        if (O* o = this->Target()) {
            this->SetCurrent(o->color());
        }
    }
    void OnApply(const Engine::Color& value) override {
        if (O* o = this->Target()) {
            o->SetColor(value);
        }
    }
};

/// Animates a UI image's fill amount.
template <FillTarget O>
class FillAmountTweenerOf final : public TweenerBase<FillAmountTweenerOf<O>, O, float, FloatTween> {
protected:
    void OnInit() override {
        if (O* o = this->Target()) {
            this->SetCurrent(o->fillAmount());
        }
    }
    void OnApply(const float& value) override {
        if (O* o = this->Target()) {
            o->SetFillAmount(value);
        }
    }
};

/// Animates a UI slider's value.
template <ValueTarget O>
class SliderValueTweenerOf final
    : public TweenerBase<SliderValueTweenerOf<O>, O, float, FloatTween> {
protected:
    void OnInit() override {
        if (O* o = this->Target()) {
            this->SetCurrent(o->value());
        }
    }
    void OnApply(const float& value) override {
        if (O* o = this->Target()) {
            o->SetValue(value);
        }
    }
};

/// Animates a UI rectangle's anchored position.
template <AnchoredTarget O>
class AnchoredPositionTweenerOf final
    : public TweenerBase<AnchoredPositionTweenerOf<O>, O, Engine::Vector2, Vector2Tween> {
protected:
    void OnInit() override {
        if (O* o = this->Target()) {
            this->SetCurrent(o->anchoredPosition());
        }
    }
    void OnApply(const Engine::Vector2& value) override {
        if (O* o = this->Target()) {
            o->SetAnchoredPosition(value);
        }
    }
};

}  // namespace Quorvel::Common::Tween
