#pragma once

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace Engine {

/// An on/off control: a click flips `isOn`, shows `m_Graphic` (the check mark) exactly
/// while on and raises `onValueChanged` with the new state.
class Toggle final : public Selectable, public IPointerClickHandler {
public:
    bool m_IsOn = true;
    Ref<Graphic> m_Graphic;

    bool isOn() const { return m_IsOn; }
    /// Changes the state; raises `onValueChanged` only when it changed and `notify` is set.
    void SetIsOn(bool on, bool notify = true);
    Event<bool>& onValueChanged() { return m_onValueChanged; }
    void OnPointerClick(PointerEventData& data) override;

    static void Register();

protected:
    void Start() override;

private:
    void ShowGraphic();
    Event<bool> m_onValueChanged;
};

}  // namespace Engine
