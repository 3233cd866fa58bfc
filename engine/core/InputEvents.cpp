/*
 * Queues pointer, key, text and gamepad input and hands it to listeners when Deliver runs. Pointer
 * calls also keep a list of pressed pointers with their last positions, from which deltas are
 * computed on queueing. That list therefore runs ahead of the listeners: a pointer can already be
 * up here while its Down event still waits.
 */
#include "engine/core/InputEvents.h"

#include <algorithm>

namespace Engine {

// The result points into m_down, so adding or erasing an entry can invalidate it.
InputQueue::Down* InputQueue::FindDown(int pointerId) {
    for (auto& d : m_down) {
        if (d.pointerId == pointerId) {
            return &d;
        }
    }
    return nullptr;
}

bool InputQueue::IsPointerDown(int pointerId) const {
    return std::any_of(m_down.begin(), m_down.end(),
                       [&](const Down& d) { return d.pointerId == pointerId; });
}

void InputQueue::PointerDown(int pointerId, Vector2 position) {
    if (Down* d = FindDown(pointerId)) {
        // Reusing the entry keeps one per pointer id, so pointersDown stays right and the next
        // delta starts from the new position. A Down event is queued either way.
        d->last = position;  // a second down without an up: treat as a fresh press
    } else {
        m_down.push_back({pointerId, position});
    }
    Queued q{
        Queued::Kind::Pointer, {PointerEvent::Type::Down, pointerId, position, {}}, {}, {}, {}};
    m_events.push_back(std::move(q));
}

void InputQueue::PointerMove(int pointerId, Vector2 position) {
    Down* d = FindDown(pointerId);
    if (d == nullptr) {
        return;  // hovering: the game only follows pressed pointers
    }
    const Vector2 delta = position - d->last;
    // Each drag measures from the one before: down at x = 10, then moves to 14 and 20, give deltas
    // of 4 and 6.
    d->last = position;
    Queued q{
        Queued::Kind::Pointer, {PointerEvent::Type::Drag, pointerId, position, delta}, {}, {}, {}};
    m_events.push_back(std::move(q));
}

void InputQueue::PointerUp(int pointerId, Vector2 position) {
    Down* d = FindDown(pointerId);
    // An up without a known press is dropped, so listeners get no Up for a pointer that was not
    // down.
    if (d == nullptr) {
        return;
    }
    // Must be computed before the erase below, which invalidates d.
    const Vector2 delta = position - d->last;
    std::erase_if(m_down, [&](const Down& x) { return x.pointerId == pointerId; });
    Queued q{
        Queued::Kind::Pointer, {PointerEvent::Type::Up, pointerId, position, delta}, {}, {}, {}};
    m_events.push_back(std::move(q));
}

void InputQueue::Key(int keyCode, bool down, bool repeat) {
    Queued q{Queued::Kind::Key, {}, {keyCode, down, repeat}, {}, {}};
    m_events.push_back(std::move(q));
}

void InputQueue::Text(std::string text, bool composing) {
    Queued q{Queued::Kind::Text, {}, {}, {std::move(text), composing}, {}};
    m_events.push_back(std::move(q));
}

void InputQueue::Gamepad(GamepadEvent event) {
    Queued q{Queued::Kind::Gamepad, {}, {}, {}, event};
    m_events.push_back(std::move(q));
}

void InputQueue::Deliver() {
    // Listeners may queue more input; that waits for the next frame.
    size_t n = m_events.size();
    // The count is fixed before the loop, so input queued by a listener stays behind it. The empty
    // check covers a listener that calls Clear midway.
    while (n-- > 0 && !m_events.empty()) {
        // The event is moved out and popped before listeners run, so their changes to the queue
        // cannot touch the one being delivered.
        Queued q = std::move(m_events.front());
        m_events.pop_front();
        switch (q.kind) {
            case Queued::Kind::Pointer:
                onPointer.RaiseSafely("pointer listener", q.pointer);
                break;
            case Queued::Kind::Key:
                onKey.RaiseSafely("key listener", q.key);
                break;
            case Queued::Kind::Text:
                onText.RaiseSafely("text listener", q.text);
                break;
            case Queued::Kind::Gamepad:
                onGamepad.RaiseSafely("gamepad listener", q.gamepad);
                break;
        }
    }
}

void InputQueue::Clear() {
    m_events.clear();
    // Pressed pointers are forgotten without an Up event; their later moves and ups are ignored
    // until a new down.
    m_down.clear();
}

}  // namespace Engine
