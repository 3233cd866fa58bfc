/*
 * Keeps a toggle's check mark in step with its state: a click goes through SetIsOn, which switches
 * the graphic's object before listeners hear the new value.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/SelectableFields.h"

namespace Engine {

void Toggle::SetIsOn(bool on, bool notify) {
    if (on == m_IsOn) {
        return;
    }
    m_IsOn = on;
    ShowGraphic();
    if (notify) {
        m_onValueChanged.RaiseSafely("Toggle.onValueChanged", on);
    }
}

// The registered field is bound to m_IsOn itself, bypassing SetIsOn, so the check mark is matched
// to the state here.
void Toggle::Start() {
    ShowGraphic();
}

void Toggle::ShowGraphic() {
    if (Graphic* g = m_Graphic.Get()) {
        g->gameObject()->SetActive(m_IsOn);
    }
}

void Toggle::OnPointerClick(PointerEventData& data) {
    (void)data;
    if (isActiveAndEnabled() && IsInteractable()) {
        SetIsOn(!m_IsOn);
    }
}

void Toggle::Register() {
    auto b = ComponentRegistry::Instance().Register<Toggle>("Toggle");
    AddSelectableFields(b);
    b.Field("m_IsOn", &Toggle::m_IsOn).Field("m_Graphic", &Toggle::m_Graphic);
}

}  // namespace Engine
