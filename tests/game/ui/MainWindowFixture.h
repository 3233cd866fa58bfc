#pragma once

// What the main window's scenario tests share: the booted game's window and popups, and
// taps on the screen elements a player sees.

#include <string>

#include "Quorvel.UIManager/PopupProcess.h"
#include "Quorvel.UIManager/UIManager.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/render/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/gaming/GameController.h"
#include "game/ui/MainUIWindow.h"
#include "game/ui/SettingsPopup.h"
#include "tests/support/GameHarness.h"
#include "tests/support/GamePictures.h"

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

/// A picture's pixel at a UI element's centre moved by `offset` reference pixels.
inline Engine::Color32 PixelAt(TestSupport::GameHarness& game, const Engine::Image& image,
                               const Engine::Component& element,
                               Engine::Vector2 offset = {0.f, 0.f}) {
    return TestSupport::PixelAtScreen(game, image, Centre(element) + offset);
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

/// Opens the settings from the home screen and turns to its game page; null when the popup
/// did not open.
inline Quorvel::Tobrivanto::SettingsPopup* OpenGamePage(TestSupport::GameHarness& game) {
    TapOn(game, Window()->ButtonSettings1);
    game.Frames(2);
    Engine::GameObject* popup = Popup("SettingsPopup");
    if (popup == nullptr) {
        return nullptr;
    }
    auto* settings = popup->GetComponent<Quorvel::Tobrivanto::SettingsPopup>();
    TapOn(game, settings->TabGame);
    return settings;
}

inline bool Shown(const Engine::GameObject* element) {
    return element != nullptr && element->activeInHierarchy();
}

inline bool Shown(const Engine::Component* element) {
    return element != nullptr && Shown(element->gameObject());
}

}  // namespace MainWindowTests
