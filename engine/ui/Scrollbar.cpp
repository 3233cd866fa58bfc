/*
 * Turns a value from 0 to 1 into the place of a handle inside its parent rectangle, and a drag of
 * that handle back into a value. Both setters and dragging end in Set, which clamps, snaps,
 * stores, moves the handle and then raises the event if asked. UpdateVisuals writes only anchors,
 * as shares of the parent, so a resized bar needs no new value.
 */
#include "engine/ui/Scrollbar.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/SelectableFields.h"

namespace Engine {

namespace {
constexpr const char* kBarDirectionNames[] = {"LeftToRight", "RightToLeft", "BottomToTop",
                                              "TopToBottom"};
}

template <>
struct FieldTraits<Scrollbar::Direction> : NamedEnum<Scrollbar::Direction, kBarDirectionNames> {};

void Scrollbar::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

void Scrollbar::SetValue(float v) {
    Set(v, true);
}

void Scrollbar::SetValueWithoutNotify(float v) {
    Set(v, false);
}

void Scrollbar::SetSize(float s) {
    m_Size = std::clamp(s, 0.f, 1.f);
    UpdateVisuals();
}

void Scrollbar::Set(float v, bool notify) {
    v = std::clamp(v, 0.f, 1.f);
    if (m_NumberOfSteps > 1) {
        // Five steps give stops at 0, 0.25, 0.5, 0.75 and 1: 0.6 becomes round(2.4) / 4 = 0.5.
        const float steps = float(m_NumberOfSteps - 1);
        v = std::round(v * steps) / steps;
    }
    if (v == m_Value) {
        return;
    }
    m_Value = v;
    UpdateVisuals();
    if (notify) {
        m_onValueChanged.RaiseSafely("Scrollbar.onValueChanged", v);
    }
}

void Scrollbar::UpdateVisuals() {
    RectTransform* handle = m_HandleRect.Get();
    if (handle == nullptr) {
        return;
    }
    const int a = axis();
    // Value 0.5 with size 0.2 starts at 0.4, so the handle covers 0.4 to 0.6; at value 1 it ends
    // exactly at 1.
    float start = m_Value * (1.f - m_Size);
    if (reversed()) {
        start = 1.f - start - m_Size;
    }
    Vector2 mn = handle->anchorMin(), mx = handle->anchorMax();
    mn[a] = start;
    mx[a] = start + m_Size;
    handle->SetAnchorMin(mn);
    handle->SetAnchorMax(mx);
}

void Scrollbar::OnInitializePotentialDrag(PointerEventData& data) {
    data.useDragThreshold = false;
}

void Scrollbar::OnBeginDrag(PointerEventData& data) {
    // A press beside the handle keeps a zero offset, so dragging then centres the handle on the
    // pointer.
    m_grabOffset = Vector2(0.f);
    RectTransform* handle = m_HandleRect.Get();
    if (handle != nullptr && handle->ContainsScreenPoint(data.pressPosition)) {
        m_grabOffset = handle->ScreenToLocal(data.pressPosition) - handle->rect().center();
    }
}

void Scrollbar::OnDrag(PointerEventData& data) {
    RectTransform* handle = m_HandleRect.Get();
    auto* area = handle ? dynamic_cast<RectTransform*>(handle->parent()) : nullptr;
    if (!IsInteractable() || area == nullptr) {
        return;
    }
    const int a = axis();
    const Rect r = area->rect();
    const float room = r.size()[a] * (1.f - m_Size);
    // A handle that fills the bar has nowhere to go, and the division below needs a positive room.
    if (room <= 0.f) {
        return;
    }
    const Vector2 local = area->ScreenToLocal(data.position) - m_grabOffset;
    // Where the handle's start edge would be, as a share of the room it can move in.
    const float handleStart = local[a] - r.min()[a] - r.size()[a] * m_Size * 0.5f;
    // On a bar 100 long from 0 with size 0.2, a pointer at 50 puts the start edge at 40 of 80, so
    // t is 0.5.
    const float t = std::clamp(handleStart / room, 0.f, 1.f);
    SetValue(reversed() ? 1.f - t : t);
}

void Scrollbar::Register() {
    auto b = ComponentRegistry::Instance().Register<Scrollbar>("Scrollbar");
    AddSelectableFields(b);
    b.Field("m_HandleRect", &Scrollbar::m_HandleRect)
        .Field("m_Direction", &Scrollbar::m_Direction)
        .Field("m_Value", &Scrollbar::m_Value)
        .Field("m_Size", &Scrollbar::m_Size)
        .Field("m_NumberOfSteps", &Scrollbar::m_NumberOfSteps);
}

}  // namespace Engine
