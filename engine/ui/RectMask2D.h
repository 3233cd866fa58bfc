#pragma once

#include "engine/core/Behaviour.h"

namespace Engine {

/// Clips everything drawn below it to its own rectangle (a scroll view's viewport), and
/// keeps the pointer from hitting what was clipped away. Works for rectangles that are not
/// turned; turned content is kept or dropped whole.
class RectMask2D final : public Behaviour {
public:
    static void Register();
};

}  // namespace Engine
