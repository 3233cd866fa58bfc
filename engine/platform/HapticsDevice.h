#pragma once

#include "engine/platform/HapticKind.h"

namespace Engine {

/// What produces haptics: a phone's actuator, a game controller's rumble motors. Main thread.
class HapticsDevice {
public:
    virtual ~HapticsDevice() = default;
    /// Starts one haptic of a playable `kind` and returns at once; answers how many actuators
    /// took it (0 when the device has none or cannot play that kind).
    virtual int Play(HapticKind kind) = 0;
};

/// A device with nothing to vibrate.
class NoHapticsDevice final : public HapticsDevice {
public:
    int Play(HapticKind) override { return 0; }
};

}  // namespace Engine
