/*
 * Puts the current hero's model on display and plays its losing animation, then waits for the
 * continue button to close the popup.
 */
#include "game/ui/LosePopup.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/gaming/GameController.h"
#include "game/gaming/Role.h"
#include "game/ui/PopupSupport.h"

namespace Quorvel::Tobrivanto {

void LosePopup::Register() {
    Engine::ComponentRegistry::Instance()
        .Register<LosePopup>("LosePopup")
        .Field("m_ButtonContinue", &LosePopup::m_ButtonContinue)
        .Field("m_ModelRoot", &LosePopup::m_ModelRoot);
}

void LosePopup::Start() {
    if (Engine::Button* b = m_ButtonContinue.Get()) {
        b->onClick().Add({this, &LosePopup::OnContinue});
    }
    // Outside a game the path is asked for with a null role. The animation needs a model with a
    // Role component; lacking either, the popup just shows without it.
    const Gaming::GameController* controller = Gaming::GameController::instance();
    mRole = PopupSupport::ShowModel(
        PopupSupport::HeroModelPath(controller ? controller->CurrentRole() : nullptr),
        m_ModelRoot.Get(), MODEL_SCALE);
    if (Engine::GameObject* model = mRole.Get()) {
        if (auto* hero = model->GetComponent<Gaming::Role>()) {
            hero->PlayLose();
        }
    }
}

void LosePopup::OnContinue() {
    PopupSupport::ClosePopup(*this);
}

}  // namespace Quorvel::Tobrivanto
