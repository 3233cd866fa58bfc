#include "engine/ui/Button.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/SelectableFields.h"

namespace Engine {

void Button::OnPointerClick(PointerEventData& data) {
    (void)data;
    if (isActiveAndEnabled() && IsInteractable()) {
        m_onClick.RaiseSafely("Button.onClick");
    }
}

void Button::Register() {
    auto b = ComponentRegistry::Instance().Register<Button>("Button");
    AddSelectableFields(b);
}

}  // namespace Engine
