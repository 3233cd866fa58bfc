#pragma once

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Behaviour.h"

namespace Quorvel::Common::Sound {

/// How the sound manager places 3D effects: their minimum and maximum distances (world units)
/// and a roll-off curve authored over the range from the minimum to the maximum distance.
/// A component on the stored object "Sound/Audio3DSettings" (an object template); fields in
/// content: "m_MinDistance", "m_MaxDistance", "m_RollOffCurve".
class Audio3DSettings final : public Engine::Behaviour {
public:
    Audio3DSettings();

    float MinDistance() const { return m_MinDistance; }
    float MaxDistance() const { return m_MaxDistance; }
    /// The curve an audio source evaluates over distance / maximum distance: full volume up
    /// to the minimum distance, then the authored fall-off squeezed into the rest of the
    /// range. Computed on first use and kept.
    const Engine::AnimationCurve& RollOffCurve() const;

private:
    friend void RegisterSoundComponents();

    float m_MinDistance = 1.f;
    float m_MaxDistance = 20.f;
    Engine::AnimationCurve m_RollOffCurve;
    mutable bool mCurveCalculated = false;
    mutable Engine::AnimationCurve mCalculatedCurve;
};

/// Registers the framework's sound component types for content ("Audio3DSettings").
void RegisterSoundComponents();

}  // namespace Quorvel::Common::Sound
