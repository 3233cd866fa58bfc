#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"

namespace Engine {

/// Base of the controls a player presses (buttons, toggles, sliders, scrollbars, input
/// fields): the `m_Interactable` switch, which canvas groups above can also turn off, and a
/// colour tint of `m_TargetGraphic` for the normal, pressed and disabled states (multiplied
/// into the graphic apart from its own colour, so colour tweens and tints do not fight).
class Selectable : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
public:
    enum class Transition : int32_t { None = 0, ColorTint = 1 };

    bool m_Interactable = true;
    Ref<Graphic> m_TargetGraphic;
    Transition m_Transition = Transition::ColorTint;
    Color m_NormalColor{1.f};
    Color m_PressedColor{0.78f, 0.78f, 0.78f, 1.f};
    Color m_DisabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    bool interactable() const { return m_Interactable; }
    void SetInteractable(bool on);
    /// Interactable here and allowed by every canvas group above.
    bool IsInteractable() const;
    Graphic* targetGraphic() const { return m_TargetGraphic.Get(); }
    bool isPressed() const { return m_pressed; }

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    /// Sets the tint for the current state.
    void UpdateTint();

    template <class Builder>
    static void AddSelectableFields(Builder& builder) {
        builder.Field("m_Interactable", &Selectable::m_Interactable)
            .Field("m_TargetGraphic", &Selectable::m_TargetGraphic)
            .Field("m_Transition", &Selectable::m_Transition)
            .Field("m_NormalColor", &Selectable::m_NormalColor)
            .Field("m_PressedColor", &Selectable::m_PressedColor)
            .Field("m_DisabledColor", &Selectable::m_DisabledColor);
    }

private:
    bool m_pressed = false;
    int m_pressPointer = 0;
    int m_shownState = -1;
};

}  // namespace Engine
