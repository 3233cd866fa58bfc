/*
 * Gathers the registration of the animation, particle and trail components in one call, by running
 * each class's own static Register in turn.
 */
#include "engine/anim/AnimComponents.h"

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/anim/ParticleSystemRenderer.h"
#include "engine/anim/TrailRenderer.h"

namespace Engine {

void RegisterAnimComponents() {
    Animator::Register();
    Animation::Register();
    ParticleSystem::Register();
    ParticleSystemRenderer::Register();
    TrailRenderer::Register();
}

}  // namespace Engine
