#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventHandlers.h"

namespace Quorvel::Tobrivanto {

/// An on/off switch showing `m_On` while on and `m_Off` while off. A click on it flips the
/// state and raises `onSwitch` with the new one; setting `State` from code raises nothing.
/// Never set, it reads off.
class Switcher final : public Engine::Behaviour, public Engine::IPointerClickHandler {
public:
    using SwitcherEvent = Engine::Event<bool>;

    Engine::Ref<Engine::GameObject> m_On;
    Engine::Ref<Engine::GameObject> m_Off;

    bool State() const { return mState > 0; }
    void SetState(bool on);
    SwitcherEvent& onSwitch() { return mOnSwitch; }

    void OnPointerClick(Engine::PointerEventData& data) override;

    static void Register();

private:
    void Show(bool on);

    SwitcherEvent mOnSwitch;
    int32_t mState = 0;
};

}  // namespace Quorvel::Tobrivanto
