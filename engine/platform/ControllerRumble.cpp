/*
 * Turns a haptic kind into motor strengths and a duration, and sends them to every open SDL game
 * controller. `Play` looks up the shape, makes sure the controller subsystem is up, brings the
 * list of open handles in line with what is attached, and only then rumbles. The handles are valid
 * only while the subsystem runs, so each path that uses or closes them checks it first.
 */
#include "engine/platform/ControllerRumble.h"

#include <algorithm>

#include <SDL2/SDL.h>

#include "engine/core/Log.h"

namespace Engine {

namespace {
SDL_GameController* AsController(void* handle) {
    return static_cast<SDL_GameController*>(handle);
}
}  // namespace

ControllerRumble::Shape ControllerRumble::ShapeOf(HapticKind kind) {
    // Impacts are short taps on the light (high-frequency) motor, growing into the heavy one;
    // notifications are longer and rounder.
    switch (kind) {
        case HapticKind::Selection:
            return {0x0000, 0x3000, 20};
        case HapticKind::Success:
            return {0x3000, 0x7000, 80};
        case HapticKind::Warning:
            return {0x7000, 0x5000, 110};
        case HapticKind::Failure:
            return {0xB000, 0x8000, 160};
        case HapticKind::LightImpact:
            return {0x1800, 0x6000, 25};
        case HapticKind::MediumImpact:
            return {0x6000, 0xA000, 40};
        case HapticKind::HeavyImpact:
            return {0xC000, 0xE000, 60};
        default:
            return {};
    }
}

ControllerRumble::~ControllerRumble() {
    // Handles must be closed before the subsystem is released, and it is released only if this
    // object started it.
    CloseAll();
    if (m_startedSubsystem) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

bool ControllerRumble::EnsureSubsystem() {
    // Also covers a subsystem started elsewhere, even after our own attempt has failed.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0) {
        return true;
    }
    // Whoever stopped the subsystem closed our controllers with it.
    m_controllers.clear();
    // Without video this returns before `m_triedStart` is set, so a window opened later still gets
    // its one attempt.
    if (m_triedStart || SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return false;
    }
    // Tried once: a machine that cannot start it is not asked on every haptic.
    m_triedStart = true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Warning("haptics: no game controllers ({})", SDL_GetError());
        return false;
    }
    m_startedSubsystem = true;
    return true;
}

void ControllerRumble::Refresh() {
    // Drop controllers that were unplugged.
    std::erase_if(m_controllers, [](const Controller& c) {
        if (SDL_GameControllerGetAttached(AsController(c.handle)) == SDL_TRUE) {
            return false;
        }
        SDL_GameControllerClose(AsController(c.handle));
        return true;
    });
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i) {
        if (SDL_IsGameController(i) != SDL_TRUE) {
            continue;
        }
        // The device index `i` shifts as controllers come and go, whereas the instance id stays
        // with one connection, so known controllers are matched by id and not opened twice.
        const int32_t id = SDL_JoystickGetDeviceInstanceID(i);
        const bool known = std::any_of(m_controllers.begin(), m_controllers.end(),
                                       [id](const Controller& c) { return c.instanceId == id; });
        if (known) {
            continue;
        }
        if (SDL_GameController* opened = SDL_GameControllerOpen(i)) {
            m_controllers.push_back({id, opened});
        }
    }
}

void ControllerRumble::CloseAll() {
    // If the subsystem has already stopped, the handles are dead and are only forgotten, not
    // closed.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0) {
        for (const Controller& c : m_controllers) {
            SDL_GameControllerClose(AsController(c.handle));
        }
    }
    m_controllers.clear();
}

int ControllerRumble::Play(HapticKind kind) {
    const Shape shape = ShapeOf(kind);
    // A kind with no duration returns here, before SDL is touched.
    if (shape.milliseconds == 0 || !EnsureSubsystem()) {
        return 0;
    }
    Refresh();
    int played = 0;
    for (const Controller& c : m_controllers) {
        // A controller without motors answers -1; that is not an error of the game's.
        if (SDL_GameControllerRumble(AsController(c.handle), shape.low, shape.high,
                                     shape.milliseconds) == 0) {
            ++played;
        }
    }
    return played;
}

}  // namespace Engine
