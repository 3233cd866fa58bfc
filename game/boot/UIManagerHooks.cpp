/*
 * Fills the boot's three UI hooks with lambdas that capture nothing and look the manager up on
 * every call, so no hook can hold a stale pointer.
 */
#include "game/boot/UIManagerHooks.h"

#include "Quorvel.UIManager/UIManager.h"
#include "engine/core/GameObject.h"
#include "game/boot/GameMain.h"
#include "game/boot/SimpleUILoader.h"

namespace Quorvel::Tobrivanto {

void InstallUIManagerHooks() {
    using Common::UIManager;
    GameMain::UIManagerHooks hooks;
    hooks.instance = []() -> Engine::GameObject* {
        UIManager* m = UIManager::instance();
        return m ? m->gameObject() : nullptr;
    };
    hooks.init = [](std::unique_ptr<SimpleUILoader> loader) {
        // Without a manager, the loader is destroyed along with the parameter.
        if (UIManager* m = UIManager::instance()) {
            m->Init(std::move(loader));
        }
    };
    hooks.showWindow = [](const std::string& name) {
        if (UIManager* m = UIManager::instance()) {
            m->ShowWindow(name);
        }
    };
    GameMain::SetUIManagerHooks(std::move(hooks));
}

}  // namespace Quorvel::Tobrivanto
