/*
 * Switches a pair of objects between on and off, storing 1 for on, -1 for off and 0 for not yet
 * set, so that even a first SetState(false) updates the objects.
 */
#include "Quorvel.UIManager/Switcher.h"

#include "engine/core/ComponentRegistry.h"

namespace Quorvel::Tobrivanto {

void Switcher::Show(bool on) {
    if (Engine::GameObject* o = m_On.Get()) {
        o->SetActive(on);
    }
    if (Engine::GameObject* o = m_Off.Get()) {
        o->SetActive(!on);
    }
}

void Switcher::SetState(bool on) {
    const int32_t next = on ? 1 : -1;
    if (next == mState) {
        return;
    }
    Show(on);
    mState = next;
}

void Switcher::OnPointerClick(Engine::PointerEventData& data) {
    (void)data;
    // Unset counts as off, so a first click turns it on; listeners already read the new state.
    mState = mState <= 0 ? 1 : -1;
    Show(mState > 0);
    mOnSwitch.RaiseSafely("Switcher.onSwitch", mState > 0);
}

void Switcher::Register() {
    Engine::ComponentRegistry::Instance()
        .Register<Switcher>("Switcher")
        .Field("m_On", &Switcher::m_On)
        .Field("m_Off", &Switcher::m_Off);
}

}  // namespace Quorvel::Tobrivanto
