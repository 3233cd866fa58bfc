/*
 * Defines the easing curves and the lookup that hands them out as plain function pointers.
 * GetEaseFunc turns an enum value into a table index, and the caller then calls the returned
 * function with the progress. The curves come in families with a one-sided In and Out form; nearly
 * all two-sided forms are put together from that pair by the InOut and OutIn templates, so a
 * change to a one-sided curve also changes those. Nothing is kept between calls.
 */
#include "Quorvel.Maths/Ease.h"

#include <cmath>

namespace Quorvel::Common {

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = kPi / 2.f;
// Elastic: amplitude 1, period 0.3, phase a quarter of the period.
constexpr float kElasticPeriod = 0.3f;
constexpr float kElasticPhase = 0.075f;
constexpr float kTwoPi = 2.f * kPi;
// Back: the overshoot s and s + 1.
constexpr float kBackS = 1.70158f;
// Must stay kBackS + 1: that difference of 1 is what makes EaseInBack(1) equal 1 and
// EaseOutBack(0) equal 0.
constexpr float kBackS1 = 2.70158f;

// The two-sided forms are built from the one-sided ones; the midpoint belongs to the first
// half, so InOut(0.5) is In(1) / 2.
template <float (*In)(float), float (*Out)(float)>
float InOut(float t) {
    // Each half runs its curve over the full 0..1 and is scaled to half height. With the quadratic
    // pair, t = 0.25 gives In(0.5) / 2 = 0.125 and t = 0.75 gives Out(0.5) / 2 + 0.5 = 0.875.
    return t <= 0.5f ? In(2.f * t) * 0.5f : Out(2.f * t - 1.f) * 0.5f + 0.5f;
}
template <float (*In)(float), float (*Out)(float)>
float OutIn(float t) {
    // The halves are swapped, so the curve is flattest around the middle: with the quadratic pair,
    // t = 0.25 already gives 0.375.
    return t <= 0.5f ? Out(2.f * t) * 0.5f : In(2.f * t - 1.f) * 0.5f + 0.5f;
}

// Four parabolas with the factor 7.5625 = 2.75 squared, split at 4/11, 8/11 and 10/11. Each
// reaches 1 at its borders, so the pieces join without a jump: at t = 8/11 the second has u = 2/11
// and gives 0.25 + 0.75. The added constants are the low points of the rebounds.
float BounceOut(float t) {
    if (t < 0.36363637f) {
        return 7.5625f * t * t;
    }
    if (t < 0.72727275f) {
        const float u = t - 0.54545456f;
        return 7.5625f * u * u + 0.75f;
    }
    if (t < 0.90909094f) {
        const float u = t - 0.8181819f;
        return 7.5625f * u * u + 0.9375f;
    }
    const float u = t - 0.9545455f;
    return 7.5625f * u * u + 0.984375f;
}

}  // namespace

float Ease::EaseLinear(float t) {
    return t;
}

float Ease::EaseInQuad(float t) {
    return t * t;
}
float Ease::EaseOutQuad(float t) {
    // Equals 1 - (1 - t) squared, the In curve turned half a turn about the centre.
    return t * (2.f - t);
}
float Ease::EaseInOutQuad(float t) {
    return InOut<EaseInQuad, EaseOutQuad>(t);
}
float Ease::EaseOutInQuad(float t) {
    return OutIn<EaseInQuad, EaseOutQuad>(t);
}

float Ease::EaseInCubic(float t) {
    return t * t * t;
}
float Ease::EaseOutCubic(float t) {
    const float u = t - 1.f;
    // u runs from -1 to 0 and an odd power keeps its sign, so 1 is added; the even power in
    // EaseOutQuart is subtracted from 1 instead.
    return u * u * u + 1.f;
}
float Ease::EaseInOutCubic(float t) {
    return InOut<EaseInCubic, EaseOutCubic>(t);
}
float Ease::EaseOutInCubic(float t) {
    return OutIn<EaseInCubic, EaseOutCubic>(t);
}

float Ease::EaseInQuart(float t) {
    return t * t * t * t;
}
float Ease::EaseOutQuart(float t) {
    const float u = t - 1.f;
    return 1.f - u * u * u * u;
}
float Ease::EaseInOutQuart(float t) {
    return InOut<EaseInQuart, EaseOutQuart>(t);
}
float Ease::EaseOutInQuart(float t) {
    return OutIn<EaseInQuart, EaseOutQuart>(t);
}

float Ease::EaseInQuint(float t) {
    return t * t * t * t * t;
}
float Ease::EaseOutQuint(float t) {
    const float u = t - 1.f;
    return u * u * u * u * u + 1.f;
}
float Ease::EaseInOutQuint(float t) {
    return InOut<EaseInQuint, EaseOutQuint>(t);
}
float Ease::EaseOutInQuint(float t) {
    return OutIn<EaseInQuint, EaseOutQuint>(t);
}

// The exponential forms never reach their ends by formula, hence the exact special cases.
float Ease::EaseInExpo(float t) {
    // By formula, t = 0 would give 2^-10, about 0.00098.
    if (t == 0.f) {
        return 0.f;
    }
    if (t == 1.f) {
        return 1.f;
    }
    return std::pow(2.f, 10.f * (t - 1.f));
}
float Ease::EaseOutExpo(float t) {
    if (t == 0.f) {
        return 0.f;
    }
    if (t == 1.f) {
        return 1.f;
    }
    return 1.f - std::pow(2.f, -10.f * t);
}
float Ease::EaseInOutExpo(float t) {
    return InOut<EaseInExpo, EaseOutExpo>(t);
}
float Ease::EaseOutInExpo(float t) {
    return OutIn<EaseInExpo, EaseOutExpo>(t);
}

float Ease::EaseInCirc(float t) {
    // Real only for t in -1..1; beyond that the root's argument is negative and the result is not
    // a number.
    return 1.f - std::sqrt(1.f - t * t);
}
float Ease::EaseOutCirc(float t) {
    const float u = t - 1.f;
    return std::sqrt(1.f - u * u);
}
float Ease::EaseInOutCirc(float t) {
    return InOut<EaseInCirc, EaseOutCirc>(t);
}
float Ease::EaseOutInCirc(float t) {
    return OutIn<EaseInCirc, EaseOutCirc>(t);
}

float Ease::EaseInSine(float t) {
    return 1.f - std::cos(t * kHalfPi);
}
float Ease::EaseOutSine(float t) {
    return std::sin(t * kHalfPi);
}
float Ease::EaseInOutSine(float t) {
    // Closed form of InOut over the two sine curves; one cosine covers both halves without a
    // branch.
    return 0.5f - std::cos(kPi * t) * 0.5f;
}
float Ease::EaseOutInSine(float t) {
    return OutIn<EaseInSine, EaseOutSine>(t);
}

float Ease::EaseInElastic(float t) {
    // By formula, t = 0 would give about -0.0005 instead of 0.
    if (t == 0.f || t == 1.f) {
        return t;
    }
    const float u = t - 1.f;
    // The phase puts the sine at its peak when u reaches 0, so the growing swings end at 1.
    return std::pow(2.f, 10.f * u) * std::sin((kElasticPhase - u) * kTwoPi / kElasticPeriod);
}
float Ease::EaseOutElastic(float t) {
    if (t == 0.f || t == 1.f) {
        return t;
    }
    return std::pow(2.f, -10.f * t) * std::sin((t - kElasticPhase) * kTwoPi / kElasticPeriod) + 1.f;
}
float Ease::EaseInOutElastic(float t) {
    return InOut<EaseInElastic, EaseOutElastic>(t);
}
float Ease::EaseOutInElastic(float t) {
    return OutIn<EaseInElastic, EaseOutElastic>(t);
}

float Ease::EaseInBounce(float t) {
    // EaseOutBounce run backwards and upside down: the small bounces come first.
    return 1.f - BounceOut(1.f - t);
}
float Ease::EaseOutBounce(float t) {
    return BounceOut(t);
}
float Ease::EaseInOutBounce(float t) {
    return InOut<EaseInBounce, EaseOutBounce>(t);
}
float Ease::EaseOutInBounce(float t) {
    return OutIn<EaseInBounce, EaseOutBounce>(t);
}

float Ease::EaseInBack(float t) {
    // Negative for t between 0 and about 0.63, lowest at about -0.1 near t = 0.42: this is the
    // pull back before the move. EaseOutBack mirrors it and peaks at about 1.1.
    return t * t * (kBackS1 * t - kBackS);
}
float Ease::EaseOutBack(float t) {
    const float u = t - 1.f;
    return u * u * (kBackS1 * u + kBackS) + 1.f;
}
// The same overshoot on both sides: the two-sided form is the plain composition.
float Ease::EaseInOutBack(float t) {
    return InOut<EaseInBack, EaseOutBack>(t);
}
float Ease::EaseOutInBack(float t) {
    return OutIn<EaseInBack, EaseOutBack>(t);
}

Ease::EaseFunc Ease::GetEaseFunc(eEaseType ease) {
    // clang-format off
    static constexpr EaseFunc kFuncs[] = {
        EaseLinear,
        EaseInQuad, EaseOutQuad, EaseInOutQuad, EaseOutInQuad,
        EaseInCubic, EaseOutCubic, EaseInOutCubic, EaseOutInCubic,
        EaseInQuart, EaseOutQuart, EaseInOutQuart, EaseOutInQuart,
        EaseInQuint, EaseOutQuint, EaseInOutQuint, EaseOutInQuint,
        EaseInExpo, EaseOutExpo, EaseInOutExpo, EaseOutInExpo,
        EaseInCirc, EaseOutCirc, EaseInOutCirc, EaseOutInCirc,
        EaseInSine, EaseOutSine, EaseInOutSine, EaseOutInSine,
        EaseInElastic, EaseOutElastic, EaseInOutElastic, EaseOutInElastic,
        EaseInBounce, EaseOutBounce, EaseInOutBounce, EaseOutInBounce,
        EaseInBack, EaseOutBack, EaseInOutBack, EaseOutInBack,
    };
    // clang-format on
    static_assert(sizeof(kFuncs) / sizeof(kFuncs[0]) == 41);
    // The enum value is the table index, so the table must keep the enum's order: CubicInOut is 7
    // and kFuncs[7] is EaseInOutCubic. The assertion above checks only the length, not the order.
    const auto index = static_cast<int32_t>(ease);
    if (index < 0 || index > 40) {
        return EaseLinear;
    }
    return kFuncs[index];
}

}  // namespace Quorvel::Common
