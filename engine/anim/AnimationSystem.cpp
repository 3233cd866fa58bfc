/*
 * Steps the live animation components once per frame, in a fixed order, handing each the clock it
 * runs on.
 */
#include "engine/anim/AnimationSystem.h"

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/anim/TrailRenderer.h"
#include "engine/core/Time.h"

namespace Engine {

void AnimationSystem::OnAnimate(float deltaTime) {
    // Nothing here calls game code, so the lists cannot change while they are walked.
    const float unscaled = Time::unscaledDeltaTime();
    for (Animator* a : Animator::All()) {
        a->Advance(a->updateMode() == AnimatorUpdateMode::UnscaledTime ? unscaled : deltaTime);
    }
    // These players have no clock choice here: they get the scaled step.
    for (Animation* a : Animation::All()) {
        a->Advance(deltaTime);
    }
    for (ParticleSystem* p : ParticleSystem::All()) {
        p->Advance(p->useUnscaledTime() ? unscaled : deltaTime);
    }
    // Trails take no time step, and this loop tests the enabled state itself.
    for (TrailRenderer* t : TrailRenderer::All()) {
        if (t->isActiveAndEnabled()) {
            t->Advance();
        }
    }
}

}  // namespace Engine
