/*
 * Keeps two process-wide shares, one for particles and one for trails, both starting at the full
 * picture; setters pass new values through Share and getters return them as stored.
 */
#include "engine/anim/EffectBudget.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {
float s_particles = 1.f;
float s_trails = 1.f;

// NaN and infinities become the full share, since clamp alone would let NaN through.
float Share(float share) {
    return std::isfinite(share) ? std::clamp(share, 0.f, 1.f) : 1.f;
}
}  // namespace

float EffectBudget::particleShare() {
    return s_particles;
}

void EffectBudget::SetParticleShare(float share) {
    s_particles = Share(share);
}

float EffectBudget::trailShare() {
    return s_trails;
}

void EffectBudget::SetTrailShare(float share) {
    s_trails = Share(share);
}

}  // namespace Engine
