/*
 * Compares the ease functions that Ease::GetEaseFunc returns for an enum value with
 * double-precision closed forms. The kFamilies table holds an In and an Out reference for each
 * curve family; the closed-form test builds the two-sided references from that pair and reaches
 * the matching enum values by counting up from the family's In. The remaining tests pin down what
 * sampling inside the range does not: the end points, enum values with no curve of their own,
 * inputs outside 0..1 and a few values worked out by hand.
 */
#include <cmath>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "Quorvel.Maths/Ease.h"

using Quorvel::Common::Ease;
using E = Ease::eEaseType;

namespace {

// Reference forms in double precision, written from the textbook equations rather than from
// the implementation's compositions.
using Ref = std::function<double(double)>;
constexpr double kPi = 3.14159265358979323846;

double BounceOutRef(double t) {
    const double n = 7.5625, d = 2.75;
    if (t < 1 / d) {
        return n * t * t;
    }
    if (t < 2 / d) {
        t -= 1.5 / d;
        return n * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return n * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}

// Only the In value is stored; the Out, InOut and OutIn values must follow it directly in the
// enum, because Variant finds them by offset.
struct Family {
    const char* name;
    E in;
    Ref inRef;
    Ref outRef;
};

const Family kFamilies[] = {
    {"Quad", E::QuadIn, [](double t) { return t * t; }, [](double t) { return -t * (t - 2); }},
    {"Cubic", E::CubicIn, [](double t) { return t * t * t; },
     [](double t) { return std::pow(t - 1, 3) + 1; }},
    {"Quart", E::QuartIn, [](double t) { return std::pow(t, 4); },
     [](double t) { return 1 - std::pow(t - 1, 4); }},
    {"Quint", E::QuintIn, [](double t) { return std::pow(t, 5); },
     [](double t) { return std::pow(t - 1, 5) + 1; }},
    {"Expo", E::ExpoIn, [](double t) { return t == 0 ? 0 : std::pow(2, 10 * (t - 1)); },
     [](double t) { return t == 1 ? 1 : 1 - std::pow(2, -10 * t); }},
    {"Circ", E::CircIn, [](double t) { return 1 - std::sqrt(1 - t * t); },
     [](double t) { return std::sqrt(1 - (t - 1) * (t - 1)); }},
    {"Sine", E::SineIn, [](double t) { return 1 - std::cos(t * kPi / 2); },
     [](double t) { return std::sin(t * kPi / 2); }},
    {"Elastic", E::ElasticIn,
     [](double t) {
         // The ends are returned as they are because the formula misses zero: at t = 0 it would
         // give about -0.0005.
         return t == 0 || t == 1
                    ? t
                    : -std::pow(2, 10 * (t - 1)) * std::sin((t - 1 - 0.075) * 2 * kPi / 0.3);
     },
     [](double t) {
         return t == 0 || t == 1 ? t
                                 : std::pow(2, -10 * t) * std::sin((t - 0.075) * 2 * kPi / 0.3) + 1;
     }},
    {"Bounce", E::BounceIn, [](double t) { return 1 - BounceOutRef(1 - t); }, BounceOutRef},
    {"Back", E::BackIn, [](double t) { return t * t * ((1.70158 + 1) * t - 1.70158); },
     [](double t) {
         t -= 1;
         return t * t * ((1.70158 + 1) * t + 1.70158) + 1;
     }},
};

E Variant(E in, int offset) {
    return static_cast<E>(static_cast<int>(in) + offset);
}

TEST(EaseTest, EveryEaseStartsAtZeroAndEndsAtOne) {
    // Linear at 0 plus ten families of four variants makes 41 values, 0 to 40.
    for (int i = 0; i <= 40; ++i) {
        const auto f = Ease::GetEaseFunc(static_cast<E>(i));
        EXPECT_NEAR(f(0.f), 0.f, 1e-6f) << "ease " << i;
        EXPECT_NEAR(f(1.f), 1.f, 1e-6f) << "ease " << i;
    }
    // The exponential forms reach their ends exactly through their special cases.
    for (E e : {E::ExpoIn, E::ExpoOut, E::ExpoInOut, E::ExpoOutIn, E::ElasticIn, E::ElasticOut,
                E::ElasticInOut, E::ElasticOutIn}) {
        EXPECT_EQ(Ease::GetEaseFunc(e)(0.f), 0.f);
        EXPECT_EQ(Ease::GetEaseFunc(e)(1.f), 1.f);
    }
}

TEST(EaseTest, EveryVariantMatchesItsClosedForm) {
    // 0.36 lies just below the first bounce joint at 1 / 2.75, about 0.3636, and 0.5 is where the
    // two-sided forms change halves.
    const float samples[] = {0.05f, 0.1f, 0.25f, 0.36f, 0.4f, 0.5f, 0.6f, 0.75f, 0.8f, 0.95f};
    for (const Family& fam : kFamilies) {
        const Ref in = fam.inRef, out = fam.outRef;
        // Each half runs a whole curve at double speed and half height. For Quad at t = 0.25 this
        // gives in(0.5) / 2 = 0.125, while the OutIn form below gives out(0.5) / 2 = 0.375.
        const Ref inOut = [&](double t) {
            return t <= 0.5 ? in(2 * t) / 2 : out(2 * t - 1) / 2 + 0.5;
        };
        const Ref outIn = [&](double t) {
            return t <= 0.5 ? out(2 * t) / 2 : in(2 * t - 1) / 2 + 0.5;
        };
        const Ref refs[] = {in, out, inOut, outIn};
        const char* names[] = {"In", "Out", "InOut", "OutIn"};
        for (int v = 0; v < 4; ++v) {
            const auto f = Ease::GetEaseFunc(Variant(fam.in, v));
            for (float t : samples) {
                EXPECT_NEAR(f(t), refs[v](double(t)), 2e-5) << fam.name << names[v] << " at " << t;
            }
        }
    }
}

TEST(EaseTest, LinearAndValuesOutsideTheEnumAreTheIdentity) {
    // 41 is the first value past the last variant, so it catches a bound that is off by one.
    for (int i : {0, 41, -1, 1000}) {
        const auto f = Ease::GetEaseFunc(static_cast<E>(i));
        EXPECT_EQ(f(0.3f), 0.3f) << i;
        EXPECT_EQ(f(-2.f), -2.f) << i;  // no clamping
    }
}

TEST(EaseTest, KnownValues) {
    // By hand: 0.25 * (2.70158 * 0.5 - 1.70158) = 0.25 * -0.35079 = -0.0876975.
    EXPECT_NEAR(Ease::GetEaseFunc(E::BackIn)(0.5f), -0.0876975f, 1e-6f);
    EXPECT_FLOAT_EQ(Ease::GetEaseFunc(E::BackInOut)(0.25f), Ease::GetEaseFunc(E::BackIn)(0.5f) / 2);
    EXPECT_FLOAT_EQ(Ease::GetEaseFunc(E::BounceOut)(0.5f), 49.f / 64.f);
    // The midpoint belongs to the first half.
    EXPECT_EQ(Ease::GetEaseFunc(E::QuadInOut)(0.5f), 0.5f);
    EXPECT_EQ(Ease::GetEaseFunc(E::BackInOut)(0.5f), 0.5f);
    // Back overshoots past the end; inputs outside 0..1 extrapolate.
    EXPECT_GT(Ease::GetEaseFunc(E::BackOut)(0.6f), 1.f);
    EXPECT_FLOAT_EQ(Ease::GetEaseFunc(E::QuadIn)(2.f), 4.f);
    // Sine's two-sided form is the cosine directly and equals the composition.
    EXPECT_NEAR(Ease::GetEaseFunc(E::SineInOut)(0.3f), Ease::GetEaseFunc(E::SineIn)(0.6f) / 2,
                1e-6f);
}

}  // namespace
