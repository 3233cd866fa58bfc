#pragma once

#include <memory>

#include "engine/core/Subsystem.h"
#include "engine/input/SdlEventTranslator.h"
#include "engine/input/Window.h"

namespace Engine {

class Runtime;

/// The SDL platform layer: owns the window (if any) and, at the start of every frame, pumps
/// SDL's events into the runtime's input queue and application events. Add it before the
/// renderer subsystem, so the window outlives the back end drawing on it. With
/// `deliverEvents` off (headless screenshots), events are drained and dropped so that a run
/// on the virtual clock stays the same whatever the window system does.
class WindowSubsystem final : public Subsystem {
public:
    WindowSubsystem(Runtime& runtime, std::unique_ptr<Window> window, bool deliverEvents = true);
    ~WindowSubsystem() override;

    const char* Name() const override { return "window"; }
    void OnFrameStart() override;

    /// The window, or null when the platform runs without one.
    Window* window() const { return m_window.get(); }
    SdlEventTranslator& translator() { return m_translator; }

private:
    Runtime& m_runtime;
    std::unique_ptr<Window> m_window;
    bool m_deliver;
    bool m_ownsEvents = false;
    bool m_ownsControllers = false;
    SdlEventTranslator m_translator;
};

}  // namespace Engine
