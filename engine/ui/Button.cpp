#include "engine/ui/Button.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/SelectableFields.h"

namespace Engine {

void Button::OnPointerClick(PointerEventData& data) {
    (void)data;
    Press();
}

bool Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) {
        return false;
    }
    onAnyClick().RaiseSafely("Button.onAnyClick");
    m_onClick.RaiseSafely("Button.onClick");
    return true;
}

Button::ButtonClickedEvent& Button::onAnyClick() {
    // Never destroyed: listeners made in other statics may still leave it at exit.
    static auto* event = new ButtonClickedEvent();
    return *event;
}

void Button::Register() {
    auto b = ComponentRegistry::Instance().Register<Button>("Button");
    AddSelectableFields(b);
}

}  // namespace Engine
