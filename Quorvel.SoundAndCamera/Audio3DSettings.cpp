/*
 * Turns the authored roll-off curve into one over distance / maximum distance, and registers the
 * component's fields under their content names. The fields must have their final values before the
 * first RollOffCurve call, because its result is cached and never recomputed.
 */
#include "Quorvel.SoundAndCamera/Audio3DSettings.h"

#include "engine/core/ComponentRegistry.h"

namespace Quorvel::Common::Sound {

Audio3DSettings::Audio3DSettings()
    : m_RollOffCurve({Engine::Keyframe(0.f, 1.f, 0.f, -3.f), Engine::Keyframe(1.f, 0.f)}) {}

const Engine::AnimationCurve& Audio3DSettings::RollOffCurve() const {
    if (mCurveCalculated) {
        return mCalculatedCurve;
    }
    mCurveCalculated = true;
    // Where full volume ends on the new axis: 1 / 20 = 0.05 with the default distances. A maximum
    // of zero or less counts as no range.
    const float m = m_MaxDistance > 0.f ? m_MinDistance / m_MaxDistance : 1.f;
    if (m_MinDistance <= 0.f) {
        mCalculatedCurve = m_RollOffCurve;
    } else if (m >= 1.f) {
        // No range beyond the minimum distance: full volume all the way.
        mCalculatedCurve = Engine::AnimationCurve({Engine::Keyframe(0.f, 1.f)});
    } else {
        std::vector<Engine::Keyframe> keys{Engine::Keyframe(0.f, 1.f)};
        // Squeezing time steepens slopes by the same factor: with m = 0.05, a tangent of -3
        // becomes about -3.16.
        const float stretch = 1.f / (1.f - m);
        for (const Engine::Keyframe& k : m_RollOffCurve.keys()) {
            keys.emplace_back(m + (1.f - m) * k.time, k.value, k.inTangent * stretch,
                              k.outTangent * stretch);
        }
        mCalculatedCurve = Engine::AnimationCurve(std::move(keys));
    }
    return mCalculatedCurve;
}

void RegisterSoundComponents() {
    Engine::ComponentRegistry::Instance()
        .Register<Audio3DSettings>("Audio3DSettings")
        .Field("m_MinDistance", &Audio3DSettings::m_MinDistance)
        .Field("m_MaxDistance", &Audio3DSettings::m_MaxDistance)
        .Field("m_RollOffCurve", &Audio3DSettings::m_RollOffCurve);
}

}  // namespace Quorvel::Common::Sound
