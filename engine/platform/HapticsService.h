#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

#include "engine/platform/HapticKind.h"
#include "engine/platform/HapticsDevice.h"

namespace Engine {

/// One call of `HapticsService::Haptic`, as the service keeps it.
struct HapticCall {
    /// The kind asked for, as given (any number).
    int32_t kind = 0;
    /// A playable kind asked for while the switch was on: it went to the device.
    bool played = false;
    /// How many actuators the device said took it.
    int actuators = 0;
    /// `Clocks::WallSeconds()` at the call.
    double wallSeconds = 0.0;
};

/// The haptics facility: plays one short haptic of a kind through its device, obeys an on/off
/// switch, and keeps every call so that tests and diagnostics can see what was asked and what
/// played. Owns its device. Main thread; never waits for the vibration.
class HapticsService {
public:
    /// The most recent calls kept by `calls()`; older ones are dropped (the counts go on).
    static constexpr size_t kKeptCalls = 256;

    /// A service over `device` (null: a device with nothing to vibrate), switched on.
    explicit HapticsService(std::unique_ptr<HapticsDevice> device);

    /// Plays one haptic of `kind`: kinds 1..7 while the switch is on; none (0), any other
    /// value, or anything while off plays nothing. Every call is recorded.
    void Haptic(int32_t kind);
    void Haptic(HapticKind kind) { Haptic(static_cast<int32_t>(kind)); }

    /// The switch; a change takes effect for the next `Haptic`.
    bool on() const { return m_on; }
    void SetOn(bool on) { m_on = on; }

    /// The last `kKeptCalls` calls, oldest first.
    const std::deque<HapticCall>& calls() const { return m_calls; }
    /// Calls since the service was made (or since `ClearCalls`).
    uint64_t callCount() const { return m_callCount; }
    /// Calls that went to the device.
    uint64_t playedCount() const { return m_playedCount; }
    void ClearCalls();

    HapticsDevice& device() const { return *m_device; }

private:
    std::unique_ptr<HapticsDevice> m_device;
    bool m_on = true;
    std::deque<HapticCall> m_calls;
    uint64_t m_callCount = 0;
    uint64_t m_playedCount = 0;
};

}  // namespace Engine
