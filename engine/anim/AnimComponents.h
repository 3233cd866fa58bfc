#pragma once

namespace Engine {

/// Registers the component types of engine/anim with content: "Animator", "Animation",
/// "ParticleSystem", "ParticleSystemRenderer", "TrailRenderer".
void RegisterAnimComponents();

}  // namespace Engine
