#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/InputEvents.h"
#include "engine/core/Math.h"

namespace Quorvel::Tobrivanto::Gaming {

/// The full-screen touch surface of the game view: turns the pointer events the runtime
/// delivers into touch-down, drag and touch-up events while it is enabled and active.
/// Positions and deltas are screen pixels with the origin at the bottom left.
class UIController : public Engine::Behaviour {
public:
    /// Listeners take the pointer's screen position.
    using TouchEvent = Engine::Event<Engine::Vector2>;
    /// Listeners take the pointer's screen position and its movement since the previous
    /// event of that pointer.
    using DragEvent = Engine::Event<Engine::Vector2, Engine::Vector2>;

    TouchEvent& OnTouchDown() { return mOnTouchDown; }
    DragEvent& OnTouchDrag() { return mOnTouchDrag; }
    TouchEvent& OnTouchUp() { return mOnTouchUp; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnPointer(const Engine::PointerEvent& e);

    TouchEvent mOnTouchDown;
    TouchEvent mOnTouchUp;
    DragEvent mOnTouchDrag;
};

}  // namespace Quorvel::Tobrivanto::Gaming
