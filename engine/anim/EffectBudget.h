#pragma once

namespace Engine {

/// How much of their effects particle systems and trails draw, process-wide, for a cheaper
/// picture: a share of 1 is everything the content asks for. Particle systems emit that share
/// of their particles (every emission thinned evenly, the cap scaled alike); trails keep
/// their points that share of their time, and with 0 lay none.
class EffectBudget {
public:
    static float particleShare();
    static void SetParticleShare(float share);
    static float trailShare();
    static void SetTrailShare(float share);
};

}  // namespace Engine
