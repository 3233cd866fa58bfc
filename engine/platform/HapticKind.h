#pragma once

#include <cstdint>

namespace Engine {

/// The kinds of haptic a device can play, numbered as phone haptic engines number them. Callers
/// may pass any number: only 1..7 play.
enum class HapticKind : int32_t {
    None = 0,
    Selection = 1,
    Success = 2,
    Warning = 3,
    Failure = 4,
    LightImpact = 5,
    MediumImpact = 6,
    HeavyImpact = 7
};

/// The kinds' names in the order of their values, for content that names a kind.
inline constexpr const char* kHapticKindNames[] = {"None",         "Selection",  "Success",
                                                   "Warning",      "Failure",    "LightImpact",
                                                   "MediumImpact", "HeavyImpact"};

/// True for the kinds that play (1..7).
constexpr bool IsPlayableHaptic(int32_t kind) {
    return kind >= static_cast<int32_t>(HapticKind::Selection) &&
           kind <= static_cast<int32_t>(HapticKind::HeavyImpact);
}

}  // namespace Engine
