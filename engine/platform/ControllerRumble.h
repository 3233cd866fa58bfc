#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/platform/HapticsDevice.h"

namespace Engine {

/// Haptics as the rumble of every game controller attached through SDL. With a window (SDL
/// video running) the controller subsystem is started on the first haptic and stopped with the
/// device; without one it is used only when something else started it (a test's virtual
/// controllers), so headless runs never touch input devices. Controllers plugged in or out
/// are noticed at the next haptic. Main thread.
class ControllerRumble final : public HapticsDevice {
public:
    /// How one kind feels on a controller: the two motors' strengths (0..65535) and how long
    /// they run.
    struct Shape {
        uint16_t low = 0;
        uint16_t high = 0;
        uint32_t milliseconds = 0;
    };
    /// The rumble of a playable kind (zero for the others).
    static Shape ShapeOf(HapticKind kind);

    ControllerRumble() = default;
    ~ControllerRumble() override;
    ControllerRumble(const ControllerRumble&) = delete;
    ControllerRumble& operator=(const ControllerRumble&) = delete;

    /// Rumbles every attached controller that can; answers how many did.
    int Play(HapticKind kind) override;
    /// Controllers held open since the last haptic.
    size_t controllerCount() const { return m_controllers.size(); }

private:
    bool EnsureSubsystem();
    void Refresh();
    void CloseAll();

    struct Controller {
        int32_t instanceId;
        void* handle;  // SDL_GameController*, opened by this device
    };
    std::vector<Controller> m_controllers;
    bool m_triedStart = false;
    bool m_startedSubsystem = false;
};

}  // namespace Engine
