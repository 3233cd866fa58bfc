/*
 * Holds all sound while the pause popup exists and offers two ways out. Both buttons close the
 * popup through the UI manager, and the home button then also abandons the run.
 */
#include "game/ui/GamePausePopup.h"

#include "Quorvel.UIManager/UIManager.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "game/gaming/GameController.h"
#include "game/sound/SoundManager.h"

namespace Quorvel::Tobrivanto {

void GamePausePopup::Awake() {
    SoundManager::instance().PauseAll();
}

// Pairs with the PauseAll in Awake, so sound resumes however the popup comes to be destroyed, not
// just through its buttons.
void GamePausePopup::OnDestroy() {
    SoundManager::instance().ResumeAll();
}

void GamePausePopup::Start() {
    if (Engine::Button* home = ButtonHome.Get()) {
        home->onClick().Add(Engine::Delegate<void()>(this, &GamePausePopup::OnHome));
    }
    if (Engine::Button* resume = ButtonResume.Get()) {
        resume->onClick().Add(Engine::Delegate<void()>(this, &GamePausePopup::OnResume));
    }
}

void GamePausePopup::Close() {
    if (Common::UIManager* manager = Common::UIManager::instance()) {
        manager->ClosePopup(gameObject());
    }
}

void GamePausePopup::OnResume() {
    Close();
}

void GamePausePopup::OnHome() {
    // Closing first puts the time scale back, so the menu's slides and the next run's set-up
    // run on a moving clock.
    Close();
    // The controller is fetched from its static accessor, so nothing after Close reads a member of
    // the popup that was just closed.
    if (Gaming::GameController* controller = Gaming::GameController::instance()) {
        controller->StopAndClear();
    }
}

void GamePausePopup::Register() {
    Engine::ComponentRegistry::Instance()
        .Register<GamePausePopup>("GamePausePopup")
        .Field("ButtonHome", &GamePausePopup::ButtonHome)
        .Field("ButtonResume", &GamePausePopup::ButtonResume);
}

}  // namespace Quorvel::Tobrivanto
