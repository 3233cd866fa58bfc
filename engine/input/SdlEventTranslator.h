#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <SDL2/SDL_events.h>

#include "engine/core/Math.h"

namespace Engine {

class Runtime;

/// Turns SDL events into the runtime's input and application events:
/// - fingers and the left mouse button become pointers (fingers numbered from 0 in the order
///   they touch, the mouse is -1); mouse events SDL makes from touches are ignored;
/// - positions become pixels of the logical screen, origin bottom-left, through the same
///   letterbox the picture is shown in; a press outside the picture is ignored, and a pointer
///   that is down follows the edge when it leaves it;
/// - keys and text input pass through; game controller buttons and sticks become gamepad
///   events (a controller plugged in is opened, so that SDL reports it);
/// - losing focus (or going to the background) releases every pointer and pauses the
///   application; regaining it resumes; closing the window asks the runtime to quit.
/// Tests feed it synthetic events.
class SdlEventTranslator {
public:
    /// Size of the window in the units of mouse events (points).
    void SetWindowSize(int width, int height);
    int windowWidth() const { return m_windowWidth; }
    int windowHeight() const { return m_windowHeight; }

    /// Handles one event; false for an event it has no use for.
    bool Translate(const SDL_Event& event, Runtime& runtime);

    /// A window point (origin top-left) in logical pixels (origin bottom-left); nothing when
    /// outside the picture unless `clamp`.
    std::optional<Vector2> ToLogical(float x, float y, bool clamp) const;

private:
    struct Pointer {
        int id;
        SDL_FingerID finger;  // unused for the mouse
        Vector2 last;
    };
    Pointer* Find(int id);
    int FingerSlot(SDL_FingerID finger) const;
    void Press(int id, SDL_FingerID finger, float x, float y, Runtime& runtime);
    void Move(int id, float x, float y, Runtime& runtime);
    void Release(int id, float x, float y, Runtime& runtime);
    void ReleaseAll(Runtime& runtime);
    void SetPaused(bool paused, Runtime& runtime);

    int m_windowWidth = 405;
    int m_windowHeight = 720;
    std::vector<Pointer> m_pointers;
};

}  // namespace Engine
