#pragma once

#include "engine/core/Event.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace Engine {

/// A value between `m_MinValue` and `m_MaxValue` shown by a fill rectangle that stretches
/// from the start edge to the value and a handle placed at it; pressing or dragging inside
/// the slider's area (the handle's parent, else the fill's) moves the value to the pointer.
class Slider final : public Selectable,
                     public IDragHandler,
                     public IInitializePotentialDragHandler {
public:
    enum class Direction : int32_t { LeftToRight = 0, RightToLeft, BottomToTop, TopToBottom };

    Ref<RectTransform> m_FillRect;
    Ref<RectTransform> m_HandleRect;
    Direction m_Direction = Direction::LeftToRight;
    float m_MinValue = 0.f;
    float m_MaxValue = 1.f;
    bool m_WholeNumbers = false;
    float m_Value = 0.f;

    float value() const { return m_Value; }
    /// Clamped to the range (and rounded with `m_WholeNumbers`); raises `onValueChanged`
    /// when the value changed.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float t);
    Event<float>& onValueChanged() { return m_onValueChanged; }

    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnInitializePotentialDrag(PointerEventData& data) override;

    static void Register();

protected:
    void OnEnable() override;

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& data);
    int axis() const { return m_Direction >= Direction::BottomToTop ? 1 : 0; }
    bool reversed() const {
        return m_Direction == Direction::RightToLeft || m_Direction == Direction::TopToBottom;
    }

    Event<float> m_onValueChanged;
};

}  // namespace Engine
