/*
 * Tracks whether a control is pressed and tints its graphic to match. Pointer events,
 * SetInteractable and every LateUpdate lead to UpdateTint, which works out the state afresh and
 * touches the graphic only when it differs from the one last shown.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace Engine {

void Selectable::Awake() {
    if (!m_TargetGraphic) {
        m_TargetGraphic = GetComponent<Graphic>();
    }
}

void Selectable::SetInteractable(bool on) {
    m_Interactable = on;
    UpdateTint();
}

bool Selectable::IsInteractable() const {
    return m_Interactable && CanvasGroup::EffectOn(*gameObject()).interactable;
}

void Selectable::OnEnable() {
    // No state is -1, so the next UpdateTint applies its colour even if the state is the same as
    // before disabling.
    m_shownState = -1;
    UpdateTint();
}

void Selectable::OnDisable() {
    m_pressed = false;
    if (Graphic* g = m_TargetGraphic.Get(); g != nullptr && m_Transition == Transition::ColorTint) {
        g->SetTint(Color(1.f));
    }
}

void Selectable::LateUpdate() {
    // Canvas groups and code may change interactability at any time; the tint follows.
    UpdateTint();
}

void Selectable::UpdateTint() {
    if (m_Transition != Transition::ColorTint) {
        return;
    }
    // Disabled wins over pressed.
    const int state = !IsInteractable() ? 2 : m_pressed ? 1 : 0;
    Graphic* g = m_TargetGraphic.Get();
    if (g == nullptr || state == m_shownState) {
        return;
    }
    m_shownState = state;
    g->SetTint(state == 2 ? m_DisabledColor : state == 1 ? m_PressedColor : m_NormalColor);
}

void Selectable::OnPointerDown(PointerEventData& data) {
    if (!IsInteractable()) {
        return;
    }
    m_pressed = true;
    m_pressPointer = data.pointerId;
    UpdateTint();
}

void Selectable::OnPointerUp(PointerEventData& data) {
    // Only the pointer that pressed last can release, so a second finger lifting changes nothing.
    if (data.pointerId != m_pressPointer) {
        return;
    }
    m_pressed = false;
    UpdateTint();
}

}  // namespace Engine
