#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace Engine {

/// A finger or the mouse, in window pixels with the origin at the bottom left.
struct PointerEvent {
    enum class Type { Down, Drag, Up };
    Type type = Type::Down;
    int pointerId = 0;      // finger index; the mouse is -1
    Vector2 position{0.f};  // pixels, origin bottom-left
    Vector2 delta{0.f};     // movement since this pointer's previous event
};

struct KeyEvent {
    int keyCode = 0;  // SDL keycode
    bool down = true;
    bool repeat = false;
};

/// A game controller's button or stick, as SDL's game controller layer names them.
struct GamepadEvent {
    enum class Type { Button, Axis };
    Type type = Type::Button;
    int controller = 0;  // SDL joystick instance id
    int code = 0;        // SDL_GameControllerButton or SDL_GameControllerAxis
    bool down = false;   // buttons
    float value = 0.f;   // axes: -1..1 (triggers 0..1)
};

/// UTF-8 text typed (or composed by an input method).
struct TextEvent {
    std::string text;
    bool composing = false;  // true while an input method is still composing it
};

/// Input waiting for the frame's input phase, where it is delivered in arrival order. The
/// platform layer (SDL) and tests push; the UI event system and the game listen. Tracks the
/// pointers currently down so that a `Drag` gets its delta from the previous event.
class InputQueue {
public:
    void PointerDown(int pointerId, Vector2 position);
    void PointerMove(int pointerId, Vector2 position);
    void PointerUp(int pointerId, Vector2 position);
    void Key(int keyCode, bool down, bool repeat = false);
    void Text(std::string text, bool composing = false);
    void Gamepad(GamepadEvent event);

    /// Delivers every queued event to the listeners, oldest first.
    void Deliver();
    size_t Pending() const { return m_events.size(); }
    void Clear();

    /// Pixels of the screen the positions refer to.
    Vector2 screenSize() const { return m_screenSize; }
    void SetScreenSize(Vector2 size) { m_screenSize = size; }
    /// Pointers currently down.
    int pointersDown() const { return static_cast<int>(m_down.size()); }
    bool IsPointerDown(int pointerId) const;

    Event<const PointerEvent&> onPointer;
    Event<const KeyEvent&> onKey;
    Event<const TextEvent&> onText;
    Event<const GamepadEvent&> onGamepad;

private:
    struct Queued {
        enum class Kind { Pointer, Key, Text, Gamepad } kind;
        PointerEvent pointer;
        KeyEvent key;
        TextEvent text;
        GamepadEvent gamepad = {};
    };
    struct Down {
        int pointerId;
        Vector2 last;
    };
    Down* FindDown(int pointerId);

    std::deque<Queued> m_events;
    std::vector<Down> m_down;
    Vector2 m_screenSize{720.f, 1280.f};
};

}  // namespace Engine
