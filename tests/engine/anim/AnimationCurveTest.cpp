/*
 * Checks curve evaluation, key order and loading through FieldTraits against values worked out by
 * hand. The first test reads fixed curves from a table, the second edits one curve key by key, and
 * the third loads JSON, copies the result and then expects a ContentError. Nothing is shared
 * between the tests, so each can be run or changed alone.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/ContentError.h"
#include "engine/core/FieldTraits.h"

using namespace Engine;

namespace {

TEST(AnimationCurveTest, HermiteBetweenKeysAndClampedOutside) {
    struct Case {
        const char* name;
        AnimationCurve curve;
        float time;
        float expected;
    };
    const AnimationCurve line = AnimationCurve::Linear(1.f, 2.f, 3.f, 6.f);
    const AnimationCurve smooth = AnimationCurve::EaseInOut(0.f, 0.f, 1.f, 1.f);
    // Leaves at slope 3 over a span of 2: the tangent is per unit of time, not per span.
    const AnimationCurve bump{Keyframe(0.f, 0.f, 0.f, 3.f), Keyframe(2.f, 0.f, 0.f, 0.f)};
    const Case cases[] = {
        {"line inside", line, 2.5f, 5.f},
        {"line before", line, -10.f, 2.f},
        {"line after", line, 10.f, 6.f},
        {"line on a key", line, 3.f, 6.f},
        {"smooth middle", smooth, 0.5f, 0.5f},
        {"smooth quarter", smooth, 0.25f, 0.15625f},  // 3s^2 - 2s^3
        {"bump near start", bump, 0.001f, 0.003f},
        {"bump middle", bump, 1.f, 0.75f},  // h10 * span * 3 = 0.125 * 2 * 3
        {"empty", AnimationCurve(), 0.5f, 0.f},
        {"one key", AnimationCurve{Keyframe(1.f, 7.f)}, -3.f, 7.f},
        {"NaN reads the first key", line, std::numeric_limits<float>::quiet_NaN(), 2.f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-5f) << c.name;
    }
}

TEST(AnimationCurveTest, KeysStaySortedAndEqualTimesMakeAStep) {
    AnimationCurve c{Keyframe(2.f, 1.f), Keyframe(0.f, 0.f)};
    EXPECT_EQ(c[0].time, 0.f);
    EXPECT_EQ(c.AddKey(1.f, 5.f), 1u);
    EXPECT_EQ(c.AddKey(1.f, 9.f), 2u);  // after the key of the same time
    EXPECT_EQ(c.length(), 4u);
    // A hair before t = 1 the span from 0 ends at the first of the twin keys (5); from t = 1 on
    // the later twin rules (9). The span between them has zero length, so the finite check below
    // guards against a division by it.
    EXPECT_FLOAT_EQ(c.Evaluate(0.999999f), 5.f);
    EXPECT_FLOAT_EQ(c.Evaluate(1.f), 9.f);
    EXPECT_TRUE(std::isfinite(c.Evaluate(1.f)));
    // Index 1 is the twin worth 5, so the value at t = 1 does not change.
    c.RemoveKey(1);
    EXPECT_FLOAT_EQ(c.Evaluate(1.f), 9.f);
}

TEST(AnimationCurveTest, LoadsFromContentAndReportsBadFields) {
    LoadContext ctx;
    ctx.file = "UI/Popup/test";
    ctx.field = "curve";
    AnimationCurve c;
    FieldTraits<AnimationCurve>::Load(Json::parse(R"({"keys": [
        {"time": 1, "value": 1, "inTangent": 1},
        {"time": 0, "value": 0, "outTangent": 1}]})"),
                                      c, ctx);
    ASSERT_EQ(c.length(), 2u);
    // The JSON lists the later key first, so this also proves that loading sorts; tangents left
    // out read as 0.
    EXPECT_EQ(c[0], Keyframe(0.f, 0.f, 0.f, 1.f));
    EXPECT_EQ(c[1], Keyframe(1.f, 1.f, 1.f, 0.f));
    EXPECT_NEAR(c.Evaluate(0.3f), 0.3f, 1e-6f);

    AnimationCurve copy;
    FieldTraits<AnimationCurve>::Copy(c, copy, CloneContext{});
    EXPECT_EQ(copy, c);

    try {
        FieldTraits<AnimationCurve>::Load(
            Json::parse(R"({"keys": [{"time": 0, "value": 0, "slope": 1}]})"), c, ctx);
        FAIL() << "an unknown key field loaded";
    } catch (const ContentError& e) {
        // The path joins ctx.field, the index of the key and the unknown name.
        EXPECT_NE(std::string(e.what()).find("curve.keys[0].slope"), std::string::npos) << e.what();
    }
}

}  // namespace
