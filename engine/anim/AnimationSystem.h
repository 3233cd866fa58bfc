#pragma once

#include "engine/core/Subsystem.h"

namespace Engine {

/// Advances every animation and effect in the frame's animation phase (after `Update` and
/// the routines, before `LateUpdate`): animators, then clip players, then particle systems
/// (so particles leave from posed parts), then trails. Each one runs on game time unless it
/// asks for real time. Only enabled components on active objects advance. Owned by the
/// runtime; the components keep their own lists, so the order of subsystems does not matter
/// to them.
class AnimationSystem final : public Subsystem {
public:
    const char* Name() const override { return "anim"; }
    void OnAnimate(float deltaTime) override;
};

}  // namespace Engine
