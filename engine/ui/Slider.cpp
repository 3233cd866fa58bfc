/*
 * Maps a value in a range to anchors of a fill and a handle, and a pointer position back to a
 * value. Presses and drags go through UpdateDrag to a share of the area from 0 to 1, then through
 * SetNormalizedValue and SetValue to Set, which stores the value, updates the visuals and raises
 * the event last, so listeners see the slider already moved.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/SelectableFields.h"

namespace Engine {

namespace {
constexpr const char* kDirectionNames[] = {"LeftToRight", "RightToLeft", "BottomToTop",
                                           "TopToBottom"};
}

template <>
struct FieldTraits<Slider::Direction> : NamedEnum<Slider::Direction, kDirectionNames> {};

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Brings a value set directly in the field into the range, without raising the event.
    Set(m_Value, false);
    UpdateVisuals();
}

void Slider::SetValue(float v) {
    Set(v, true);
}

void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

void Slider::Set(float v, bool notify) {
    // The ends may be given in either order; std::clamp needs the lower one first.
    v = std::clamp(v, std::min(m_MinValue, m_MaxValue), std::max(m_MinValue, m_MaxValue));
    if (m_WholeNumbers) {
        v = std::round(v);
    }
    if (v == m_Value) {
        // The range or direction may have changed while the value did not, so the anchors are
        // written anyway.
        UpdateVisuals();
        return;
    }
    m_Value = v;
    UpdateVisuals();
    if (notify) {
        m_onValueChanged.RaiseSafely("Slider.onValueChanged", v);
    }
}

float Slider::normalizedValue() const {
    if (m_MaxValue == m_MinValue) {
        return 0.f;
    }
    // In a range of 10 to 20, 15 gives 0.5; in one running from 10 down to 0, 2.5 gives 0.75.
    return std::clamp((m_Value - m_MinValue) / (m_MaxValue - m_MinValue), 0.f, 1.f);
}

void Slider::SetNormalizedValue(float t) {
    SetValue(m_MinValue + (m_MaxValue - m_MinValue) * t);
}

void Slider::UpdateVisuals() {
    const int a = axis();
    const float t = normalizedValue();
    if (RectTransform* fill = m_FillRect.Get()) {
        Vector2 mn = fill->anchorMin(), mx = fill->anchorMax();
        if (reversed()) {
            // Reversed, the fill grows from the far edge: a share of 0.3 covers 0.7 to 1.
            mn[a] = 1.f - t;
            mx[a] = 1.f;
        } else {
            mn[a] = 0.f;
            mx[a] = t;
        }
        fill->SetAnchorMin(mn);
        fill->SetAnchorMax(mx);
    }
    if (RectTransform* handle = m_HandleRect.Get()) {
        Vector2 mn = handle->anchorMin(), mx = handle->anchorMax();
        mn[a] = mx[a] = reversed() ? 1.f - t : t;
        handle->SetAnchorMin(mn);
        handle->SetAnchorMax(mx);
    }
}

void Slider::UpdateDrag(const PointerEventData& data) {
    RectTransform* area = nullptr;
    if (RectTransform* h = m_HandleRect.Get()) {
        area = dynamic_cast<RectTransform*>(h->parent());
    }
    if (area == nullptr) {
        if (RectTransform* f = m_FillRect.Get()) {
            area = dynamic_cast<RectTransform*>(f->parent());
        }
    }
    if (area == nullptr) {
        return;
    }
    const int a = axis();
    const Rect r = area->rect();
    if (r.size()[a] <= 0.f) {
        return;
    }
    // In an area from -50 to 50, a pointer at 25 gives 75 / 100 = 0.75.
    float t = (area->ScreenToLocal(data.position)[a] - r.min()[a]) / r.size()[a];
    t = std::clamp(t, 0.f, 1.f);
    SetNormalizedValue(reversed() ? 1.f - t : t);
}

void Slider::OnPointerDown(PointerEventData& data) {
    // The base records the press and tints first; the value then jumps to the pointer without
    // waiting for a drag.
    Selectable::OnPointerDown(data);
    if (IsInteractable()) {
        UpdateDrag(data);
    }
}

void Slider::OnDrag(PointerEventData& data) {
    if (IsInteractable()) {
        UpdateDrag(data);
    }
}

void Slider::OnInitializePotentialDrag(PointerEventData& data) {
    data.useDragThreshold = false;
}

void Slider::Register() {
    auto b = ComponentRegistry::Instance().Register<Slider>("Slider");
    AddSelectableFields(b);
    b.Field("m_FillRect", &Slider::m_FillRect)
        .Field("m_HandleRect", &Slider::m_HandleRect)
        .Field("m_Direction", &Slider::m_Direction)
        .Field("m_MinValue", &Slider::m_MinValue)
        .Field("m_MaxValue", &Slider::m_MaxValue)
        .Field("m_WholeNumbers", &Slider::m_WholeNumbers)
        .Field("m_Value", &Slider::m_Value);
}

}  // namespace Engine
