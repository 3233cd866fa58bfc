#pragma once

// Content names text and child alignments ("MiddleCenter") or numbers them 0..8. Include
// from .cpp files after engine/core/ComponentRegistry.h.

#include "engine/core/NamedEnum.h"
#include "engine/ui/Text.h"

namespace Engine {

inline constexpr const char* kTextAnchorNames[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                   "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                   "LowerLeft",  "LowerCenter",  "LowerRight"};

template <>
struct FieldTraits<Text::TextAnchor> : NamedEnum<Text::TextAnchor, kTextAnchorNames> {};

}  // namespace Engine
