/*
 * Connects the two buttons of the quit question when the popup starts: yes logs the choice and
 * passes a quit request to the current runtime, and no closes this popup through the UI manager.
 */
#include "game/ui/QuitPopup.h"

#include "Quorvel.UIManager/UIManager.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"

namespace Quorvel::Tobrivanto {

void QuitPopup::Start() {
    if (Engine::Button* yes = ButtonYes.Get()) {
        yes->onClick().Add(Engine::Delegate<void()>(this, &QuitPopup::OnYes));
    }
    if (Engine::Button* no = ButtonNo.Get()) {
        no->onClick().Add(Engine::Delegate<void()>(this, &QuitPopup::OnNo));
    }
}

void QuitPopup::OnYes() {
    Engine::Log::Info("QuitPopup: the player quits");
    // Without a current runtime nothing is requested. The popup is not closed on this path.
    if (Engine::Runtime* runtime = Engine::Runtime::Current()) {
        runtime->RequestQuit();
    }
}

void QuitPopup::OnNo() {
    if (Common::UIManager* manager = Common::UIManager::instance()) {
        manager->ClosePopup(gameObject());
    }
}

void QuitPopup::Register() {
    Engine::ComponentRegistry::Instance()
        .Register<QuitPopup>("QuitPopup")
        .Field("ButtonYes", &QuitPopup::ButtonYes)
        .Field("ButtonNo", &QuitPopup::ButtonNo);
}

}  // namespace Quorvel::Tobrivanto
