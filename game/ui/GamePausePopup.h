#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace Engine {
class Button;
}

namespace Quorvel::Tobrivanto {

/// The pause popup ("GamePausePopup"), opened by the main window with the time scale at 0
/// (its close callback sets it back to 1): resume the run, or leave it for the menu through
/// `GameController.StopAndClear` (no reward, no report). Every sound playing when it opens
/// holds until it closes. Lives from opening to closing.
class GamePausePopup final : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Button> ButtonHome;
    Engine::Ref<Engine::Button> ButtonResume;

    /// Closes the popup and abandons the run when there is a game controller.
    void OnHome();
    /// Closes the popup; the run goes on.
    void OnResume();

    static void Register();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void Close();
};

}  // namespace Quorvel::Tobrivanto
