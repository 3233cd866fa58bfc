#pragma once

#include "engine/core/Event.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace Engine {

/// A position from 0 to 1 shown by a handle that covers `m_Size` of the bar; dragging the
/// handle moves the value. A scroll view drives its scrollbars and follows them.
class Scrollbar final : public Selectable,
                        public IBeginDragHandler,
                        public IDragHandler,
                        public IInitializePotentialDragHandler {
public:
    enum class Direction : int32_t { LeftToRight = 0, RightToLeft, BottomToTop, TopToBottom };

    Ref<RectTransform> m_HandleRect;
    Direction m_Direction = Direction::LeftToRight;
    float m_Value = 0.f;
    float m_Size = 0.2f;
    int32_t m_NumberOfSteps = 0;

    float value() const { return m_Value; }
    /// Clamped to 0..1 (and to the steps); raises `onValueChanged` when it changed.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float size() const { return m_Size; }
    void SetSize(float s);
    Event<float>& onValueChanged() { return m_onValueChanged; }

    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnInitializePotentialDrag(PointerEventData& data) override;

    static void Register();

protected:
    void OnEnable() override;

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    int axis() const { return m_Direction >= Direction::BottomToTop ? 1 : 0; }
    bool reversed() const {
        return m_Direction == Direction::RightToLeft || m_Direction == Direction::TopToBottom;
    }

    Event<float> m_onValueChanged;
    Vector2 m_grabOffset{0.f};
};

}  // namespace Engine
