#pragma once

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"

namespace Quorvel::Tobrivanto::Gaming {

/// The touch surface of the game view: a raycast target of the UI that draws nothing, placed
/// under every window and popup (its own root canvas with a low sorting order, stretched
/// over the screen), so that a touch the UI does not take reaches the run. It turns the UI's
/// pointer events into touch-down, drag and touch-up events. Every movement of a pressed
/// pointer is a drag (no threshold: steering follows the finger from the first pixel).
/// Positions and deltas are screen pixels with the origin at the bottom left.
class UIController : public Engine::Graphic,
                     public Engine::IPointerDownHandler,
                     public Engine::IPointerUpHandler,
                     public Engine::IInitializePotentialDragHandler,
                     public Engine::IDragHandler {
public:
    /// Listeners take the pointer's screen position.
    using TouchEvent = Engine::Event<Engine::Vector2>;
    /// Listeners take the pointer's screen position and its movement since the previous
    /// event of that pointer.
    using DragEvent = Engine::Event<Engine::Vector2, Engine::Vector2>;

    TouchEvent& OnTouchDown() { return mOnTouchDown; }
    DragEvent& OnTouchDrag() { return mOnTouchDrag; }
    TouchEvent& OnTouchUp() { return mOnTouchUp; }

    void OnPointerDown(Engine::PointerEventData& data) override;
    void OnPointerUp(Engine::PointerEventData& data) override;
    void OnInitializePotentialDrag(Engine::PointerEventData& data) override;
    void OnDrag(Engine::PointerEventData& data) override;

    /// Registers "UIController" (with the graphic's fields) with content.
    static void Register();

protected:
    /// Nothing is drawn: the surface only catches pointers.
    void OnPopulateMesh(Engine::UIMesh& out) override;

private:
    TouchEvent mOnTouchDown;
    TouchEvent mOnTouchUp;
    DragEvent mOnTouchDrag;
};

}  // namespace Quorvel::Tobrivanto::Gaming
