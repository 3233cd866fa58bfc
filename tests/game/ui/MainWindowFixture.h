#pragma once

// What the main window's scenario tests share: the booted game's window and popups, and
// taps on the screen elements a player sees.

#include <string>

#include "Quorvel.UIManager/PopupProcess.h"
#include "Quorvel.UIManager/UIManager.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"
#include "game/gaming/GameController.h"
#include "game/ui/MainUIWindow.h"
#include "tests/support/GameHarness.h"

namespace MainWindowTests {

using Quorvel::Common::UIManager;
using Quorvel::Tobrivanto::MainUIWindow;
using Quorvel::Tobrivanto::Gaming::GameController;

inline MainUIWindow* Window() {
    UIManager* manager = UIManager::instance();
    Engine::GameObject* go = manager ? manager->windowInstance() : nullptr;
    return go ? go->GetComponent<MainUIWindow>() : nullptr;
}

inline GameController* Controller() {
    return GameController::instance();
}

/// The instance of the topmost open popup of that name, or null.
inline Engine::GameObject* Popup(const std::string& name) {
    UIManager* manager = UIManager::instance();
    if (manager == nullptr) {
        return nullptr;
    }
    Engine::GameObject* found = nullptr;
    for (const auto* popup : manager->popups()) {
        if (popup->name == name) {
            found = popup->instanceObject();
        }
    }
    return found;
}

/// The centre of a UI element on screen, in pixels from the bottom left.
inline Engine::Vector2 Centre(const Engine::Component& element) {
    auto* rt = dynamic_cast<Engine::RectTransform*>(element.transform());
    Engine::Vector3 corners[4];
    rt->GetWorldCorners(corners);
    return Engine::Vector2((corners[0] + corners[2]) * 0.5f);
}

/// A player's tap on the element (it must be on screen and on top).
template <class T>
void TapOn(TestSupport::GameHarness& game, const Engine::Ref<T>& element) {
    game.Tap(Centre(*element.Get()));
}

/// A tap on the game view, where the menu leaves the track free.
inline void TapGameView(TestSupport::GameHarness& game) {
    game.Tap({360.f, 560.f});
}

inline bool Shown(const Engine::GameObject* element) {
    return element != nullptr && element->activeInHierarchy();
}

inline bool Shown(const Engine::Component* element) {
    return element != nullptr && Shown(element->gameObject());
}

}  // namespace MainWindowTests
