#pragma once

#include <cstdint>

#include "engine/platform/HapticKind.h"

namespace Quorvel::Tobrivanto {

/// The game's door to the platform's haptics facility (`Engine::PlatformServices::Haptics()`):
/// one short haptic of a kind, and the player's vibration switch. The switch is remembered
/// between launches in the preferences ("Setting_Vibration", 1 on or 0 off; on when never
/// set), read into the facility once the preferences are open. Main thread.
class Haptics {
public:
    static constexpr const char* KEY_VIBRATION = "Setting_Vibration";

    /// Plays one haptic of `kind` (the facility's numbering: 1 selection … 7 heavy impact);
    /// 0, any other number, or anything while the switch is off plays nothing. Never waits.
    static void Haptic(int32_t kind);
    static void Haptic(Engine::HapticKind kind) { Haptic(static_cast<int32_t>(kind)); }

    /// The vibration switch.
    static bool on();
    /// Sets the switch for the next haptic and saves it at once.
    static void SetOn(bool on);

    /// Forgets that the saved switch was read, so the next call reads it again (a test's new
    /// launch).
    static void ResetForTests();
};

}  // namespace Quorvel::Tobrivanto
