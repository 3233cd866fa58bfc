#pragma once

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace Engine {

/// A control that raises `onClick` when a press is released on it without having turned
/// into a drag, while it is interactable.
class Button final : public Selectable, public IPointerClickHandler {
public:
    using ButtonClickedEvent = Event<>;

    ButtonClickedEvent& onClick() { return m_onClick; }
    /// Raised for every click of any button, before its own `onClick` (e.g. a click sound).
    static ButtonClickedEvent& onAnyClick();
    void OnPointerClick(PointerEventData& data) override;
    /// A click from a key or a gamepad: the same as a tap while the button is shown and
    /// interactable; false (and nothing raised) otherwise.
    bool Press();

    static void Register();

private:
    ButtonClickedEvent m_onClick;
};

}  // namespace Engine
