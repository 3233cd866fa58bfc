/*
 * Parses small prefabs holding one Audio3DSettings component and checks the roll-off curve it
 * derives from its two distances and its authored curve. Curve time is distance as a fraction of
 * the maximum, so the minimum distance becomes a key at min / max and the authored fall-off is
 * squeezed into what remains.
 */
#include <gtest/gtest.h>

#include "Quorvel.SoundAndCamera/Audio3DSettings.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Prefab.h"

using Quorvel::Common::Sound::Audio3DSettings;

namespace {

// Components are registered before parsing so that the type name can be resolved. The fields are
// spliced in right after the type, so they must be empty or start with a comma.
std::shared_ptr<Engine::Prefab> Settings(const std::string& fields) {
    Engine::RegisterCoreComponents();
    Quorvel::Common::Sound::RegisterSoundComponents();
    return Engine::Prefab::Parse(R"({"components": [{"type": "Audio3DSettings")" + fields + "}]}",
                                 "S");
}

TEST(Audio3DSettingsTest, TheCurveKeepsFullVolumeToTheMinimumThenSqueezesTheFallOff) {
    auto p = Settings(R"(, "m_MinDistance": 5, "m_MaxDistance": 20,
        "m_RollOffCurve": {"keys": [{"time": 0, "value": 1, "outTangent": -1},
                                    {"time": 1, "value": 0, "inTangent": -1}]})");
    const auto* s = p->root()->GetComponent<Audio3DSettings>();
    ASSERT_NE(s, nullptr);
    const auto& curve = s->RollOffCurve();
    ASSERT_EQ(curve.length(), 3u);
    // m = 5 / 20: keys at 0, 0.25 and 1, tangents stretched by 1 / (1 - m).
    EXPECT_EQ(curve[1].time, 0.25f);
    // The authored slope of -1 now covers 0.75 of the range instead of all of it: -1 / 0.75 =
    // -4/3.
    EXPECT_FLOAT_EQ(curve[1].outTangent, -4.f / 3.f);
    EXPECT_FLOAT_EQ(curve[2].inTangent, -4.f / 3.f);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.1f), 1.f);
    EXPECT_NEAR(curve.Evaluate(0.625f), 0.5f, 1e-5f);  // straight: halfway down
    EXPECT_EQ(&s->RollOffCurve(), &curve);             // computed once
}

TEST(Audio3DSettingsTest, DefaultsAndDegenerateRanges) {
    const auto def = Settings("");
    const auto* d = def->root()->GetComponent<Audio3DSettings>();
    EXPECT_EQ(d->MinDistance(), 1.f);
    EXPECT_EQ(d->MaxDistance(), 20.f);
    // The default distances put the key at 1 / 20 = 0.05, and the default curve's starting slope
    // of -3 is steepened by 1 / 0.95.
    EXPECT_FLOAT_EQ(d->RollOffCurve()[1].time, 0.05f);
    EXPECT_FLOAT_EQ(d->RollOffCurve()[1].outTangent, -3.f / 0.95f);

    const auto noMin = Settings(R"(, "m_MinDistance": 0)");
    const auto* n = noMin->root()->GetComponent<Audio3DSettings>();
    EXPECT_EQ(n->RollOffCurve().length(), 2u);  // the authored curve as it stands
    EXPECT_FLOAT_EQ(n->RollOffCurve().Evaluate(1.f), 0.f);

    // With the minimum beyond the maximum there is no room left for a fall-off, so the volume
    // stays full.
    const auto flat = Settings(R"(, "m_MinDistance": 30, "m_MaxDistance": 20)");
    EXPECT_FLOAT_EQ(flat->root()->GetComponent<Audio3DSettings>()->RollOffCurve().Evaluate(0.9f),
                    1.f);
}

}  // namespace
