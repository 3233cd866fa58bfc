#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace Engine {
class Button;
}

namespace Quorvel::Tobrivanto {

/// Asks before the game quits ("QuitPopup", opened by the back key on the home screen):
/// yes asks the runtime to quit (which saves), no closes the popup.
class QuitPopup final : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Button> ButtonYes;
    Engine::Ref<Engine::Button> ButtonNo;

    void OnYes();
    void OnNo();

    static void Register();

protected:
    void Start() override;
};

}  // namespace Quorvel::Tobrivanto
