#pragma once

// Content names a control's transition ("ColorTint") or numbers it. Include from .cpp files
// that register controls, after engine/core/ComponentRegistry.h.

#include "engine/core/NamedEnum.h"
#include "engine/ui/Selectable.h"

namespace Engine {

inline constexpr const char* kTransitionNames[] = {"None", "ColorTint"};

template <>
struct FieldTraits<Selectable::Transition> : NamedEnum<Selectable::Transition, kTransitionNames> {};

}  // namespace Engine
