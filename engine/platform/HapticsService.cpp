/*
 * Forwards playable haptics to the device while switched on, and logs each call whether or not it
 * played.
 */
#include "engine/platform/HapticsService.h"

#include "engine/core/Clock.h"

namespace Engine {

HapticsService::HapticsService(std::unique_ptr<HapticsDevice> device)
    : m_device(device ? std::move(device) : std::make_unique<NoHapticsDevice>()) {}

void HapticsService::Haptic(int32_t kind) {
    HapticCall call;
    call.kind = kind;
    call.wallSeconds = Clocks::WallSeconds();
    if (m_on && IsPlayableHaptic(kind)) {
        call.played = true;
        call.actuators = m_device->Play(static_cast<HapticKind>(kind));
        ++m_playedCount;
    }
    ++m_callCount;
    // Dropping the oldest before adding keeps the log at `kKeptCalls` entries at most, while
    // `m_callCount` keeps rising.
    if (m_calls.size() == kKeptCalls) {
        m_calls.pop_front();
    }
    m_calls.push_back(call);
}

void HapticsService::ClearCalls() {
    m_calls.clear();
    m_callCount = 0;
    m_playedCount = 0;
}

}  // namespace Engine
