#pragma once

#include <cstdint>

namespace Quorvel::Common {

/// Easing functions: each maps a normalised progress t (0 at the start of a tween, 1 at its
/// end) to an eased progress, in single precision. Inputs are not clamped; a t outside 0..1
/// is extrapolated by the same formula. Stateless; the returned functions may be cached and
/// shared process-wide.
class Ease {
public:
    // clang-format off
    /// Linear, then ten families of four variants (In, Out, InOut, OutIn): family k takes the
    /// values 4k+1 .. 4k+4.
    enum class eEaseType : int32_t {
        Linear = 0,
        QuadIn, QuadOut, QuadInOut, QuadOutIn,
        CubicIn, CubicOut, CubicInOut, CubicOutIn,
        QuartIn, QuartOut, QuartInOut, QuartOutIn,
        QuintIn, QuintOut, QuintInOut, QuintOutIn,
        ExpoIn, ExpoOut, ExpoInOut, ExpoOutIn,
        CircIn, CircOut, CircInOut, CircOutIn,
        SineIn, SineOut, SineInOut, SineOutIn,
        ElasticIn, ElasticOut, ElasticInOut, ElasticOutIn,
        BounceIn, BounceOut, BounceInOut, BounceOutIn,
        BackIn, BackOut, BackInOut, BackOutIn,
    };
    // clang-format on

    /// An easing function: progress in, eased progress out.
    using EaseFunc = float (*)(float t);

    /// The function of `ease`; `Linear` and every value outside 1..40 give the linear one.
    static EaseFunc GetEaseFunc(eEaseType ease);

private:
    static float EaseLinear(float t);
    static float EaseInQuad(float t);
    static float EaseOutQuad(float t);
    static float EaseInOutQuad(float t);
    static float EaseOutInQuad(float t);
    static float EaseInCubic(float t);
    static float EaseOutCubic(float t);
    static float EaseInOutCubic(float t);
    static float EaseOutInCubic(float t);
    static float EaseInQuart(float t);
    static float EaseOutQuart(float t);
    static float EaseInOutQuart(float t);
    static float EaseOutInQuart(float t);
    static float EaseInQuint(float t);
    static float EaseOutQuint(float t);
    static float EaseInOutQuint(float t);
    static float EaseOutInQuint(float t);
    static float EaseInExpo(float t);
    static float EaseOutExpo(float t);
    static float EaseInOutExpo(float t);
    static float EaseOutInExpo(float t);
    static float EaseInCirc(float t);
    static float EaseOutCirc(float t);
    static float EaseInOutCirc(float t);
    static float EaseOutInCirc(float t);
    static float EaseInSine(float t);
    static float EaseOutSine(float t);
    static float EaseInOutSine(float t);
    static float EaseOutInSine(float t);
    static float EaseInElastic(float t);
    static float EaseOutElastic(float t);
    static float EaseInOutElastic(float t);
    static float EaseOutInElastic(float t);
    static float EaseInBounce(float t);
    static float EaseOutBounce(float t);
    static float EaseInOutBounce(float t);
    static float EaseOutInBounce(float t);
    static float EaseInBack(float t);
    static float EaseOutBack(float t);
    static float EaseInOutBack(float t);
    static float EaseOutInBack(float t);
};

}  // namespace Quorvel::Common
