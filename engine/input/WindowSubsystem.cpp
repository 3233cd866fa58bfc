/*
 * Runs SDL's event side for the runtime: the constructor starts the event and controller
 * subsystems, OnFrameStart empties SDL's queue through the translator, and the destructor undoes
 * what was started. Two flags record which starts succeeded, so that only those are undone.
 */
#include "engine/input/WindowSubsystem.h"

#include <SDL2/SDL.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace Engine {

WindowSubsystem::WindowSubsystem(Runtime& runtime, std::unique_ptr<Window> window,
                                 bool deliverEvents)
    : m_runtime(runtime), m_window(std::move(window)), m_deliver(deliverEvents) {
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) == 0) {
        m_ownsEvents = true;
    } else {
        Log::Error("cannot start SDL events: {}", SDL_GetError());
    }
    // Controllers in a window only: a headless run takes no input from devices.
    if (m_deliver && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
        m_ownsControllers = true;
    }
    if (m_window) {
        // Seeds the translator, since later sizes reach it only through size-change events.
        m_translator.SetWindowSize(m_window->width(), m_window->height());
    }
}

WindowSubsystem::~WindowSubsystem() {
    // Reset by hand because members are destroyed only after this body, and the window should
    // close before the subsystems quit.
    m_window.reset();
    if (m_ownsControllers) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    if (m_ownsEvents) {
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }
}

void WindowSubsystem::OnFrameStart() {
    if (!m_ownsEvents) {
        return;
    }
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        if (m_deliver) {
            m_translator.Translate(e, m_runtime);
        }
    }
}

}  // namespace Engine
