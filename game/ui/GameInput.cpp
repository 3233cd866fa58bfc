/*
 * Turns key and gamepad events into steering, back and confirm actions. Direction events only
 * record what is held, and Update combines keys, pad and stick into one steering step a frame,
 * while back and confirm act at once on the press. Those two need a ready UI manager and deal with
 * the top popup first; the window behind it gets its turn only when no popup is open. Disabling
 * the component or an application pause event clears the held state.
 */
#include "game/ui/GameInput.h"

#include <cmath>

#include <SDL2/SDL_gamecontroller.h>
#include <SDL2/SDL_keycode.h>

#include "Quorvel.UIManager/PopupProcess.h"
#include "Quorvel.UIManager/UIManager.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/InputEvents.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/EventSystem.h"
#include "game/gaming/GameController.h"
#include "game/ui/MainUIWindow.h"
#include "game/ui/PopupKeys.h"

namespace Quorvel::Tobrivanto {

using Gaming::GameController;

namespace {

// Indexes into mKeys and mPad, so the values must stay within their four elements.
enum Direction { Left, Right, Forward, Backward };

// The last entry of popups() counts as the top one; null when no popup is open.
const Common::PopupProcess* TopPopup(const Common::UIManager& ui) {
    const auto popups = ui.popups();
    return popups.empty() ? nullptr : popups.back();
}

// Null when the popup has no instance, the path is empty, or nothing with a button is found there;
// callers then press nothing.
Engine::Button* ButtonAt(const Common::PopupProcess& popup, std::string_view path) {
    Engine::GameObject* root = popup.instanceObject();
    if (root == nullptr || path.empty()) {
        return nullptr;
    }
    Engine::Transform* t = root->transform()->Find(path);
    return t != nullptr ? t->gameObject()->GetComponent<Engine::Button>() : nullptr;
}

MainUIWindow* HomeWindow(const Common::UIManager& ui) {
    Engine::GameObject* window = ui.windowInstance();
    return window != nullptr ? window->GetComponent<MainUIWindow>() : nullptr;
}

bool Shown(const Engine::Ref<Engine::Button>& button) {
    const Engine::Button* b = button.Get();
    return b != nullptr && b->gameObject()->activeInHierarchy();
}

// The manager when it can take a key: set up, and no window loading behind the mask.
Common::UIManager* ReadyUI() {
    Common::UIManager* ui = Common::UIManager::instance();
    if (ui == nullptr || !ui->inited() || !ui->loadingKeys().empty()) {
        return nullptr;
    }
    return ui;
}

// Climbs the parent chain from the object. The root counts as its own descendant, and a null
// object gives false.
bool IsDescendant(const Engine::GameObject* object, const Engine::GameObject* root) {
    for (const Engine::Transform* t = object != nullptr ? object->transform() : nullptr;
         t != nullptr; t = t->parent()) {
        if (t->gameObject() == root) {
            return true;
        }
    }
    return false;
}

}  // namespace

void GameInput::OnEnable() {
    if (Engine::Runtime* runtime = Engine::Runtime::Current()) {
        runtime->input().onKey.Add({this, &GameInput::OnKey});
        runtime->input().onGamepad.Add({this, &GameInput::OnGamepad});
        mSubscribed = true;
    }
}

void GameInput::OnDisable() {
    // The runtime is asked for again because it can be gone by now; the handlers are removed only
    // if OnEnable really added them.
    if (Engine::Runtime* runtime = Engine::Runtime::Current(); runtime && mSubscribed) {
        runtime->input().onKey.Remove({this, &GameInput::OnKey});
        runtime->input().onGamepad.Remove({this, &GameInput::OnGamepad});
    }
    mSubscribed = false;
    // Releases that happen while unsubscribed are not seen, so a direction left held here would go
    // on steering after the next enable.
    ReleaseAll();
}

void GameInput::ReleaseAll() {
    for (int i = 0; i < 4; ++i) {
        mKeys[i] = mPad[i] = false;
    }
    mStick = Engine::Vector2(0.f);
}

bool GameInput::TypingText() {
    const Engine::EventSystem* events = Engine::EventSystem::current();
    const Engine::GameObject* selected =
        events != nullptr ? events->currentSelectedGameObject() : nullptr;
    if (selected == nullptr || !selected->activeInHierarchy()) {
        return false;
    }
    for (const auto& c : selected->components()) {
        if (dynamic_cast<const Engine::ITextInputHandler*>(c.get()) != nullptr) {
            return true;
        }
    }
    return false;
}

void GameInput::OnKey(const Engine::KeyEvent& key) {
    const int code = key.keyCode;
    // Tested before the text field check, so back also works while typing. Auto-repeat is ignored,
    // so holding the key goes back one step instead of one per repeat.
    if (code == SDLK_AC_BACK || code == SDLK_ESCAPE) {
        if (key.down && !key.repeat) {
            Back();
        }
        return;
    }
    if (TypingText()) {
        return;
    }
    switch (code) {
        case SDLK_LEFT:
        case SDLK_a:
            mKeys[Left] = key.down;
            return;
        case SDLK_RIGHT:
        case SDLK_d:
            mKeys[Right] = key.down;
            return;
        case SDLK_UP:
        case SDLK_w:
            mKeys[Forward] = key.down;
            return;
        case SDLK_DOWN:
        case SDLK_s:
            mKeys[Backward] = key.down;
            return;
        case SDLK_SPACE:
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            if (key.down && !key.repeat) {
                Confirm();
            }
            return;
        default:
            return;
    }
}

void GameInput::OnGamepad(const Engine::GamepadEvent& pad) {
    if (pad.type == Engine::GamepadEvent::Type::Axis) {
        if (pad.code == SDL_CONTROLLER_AXIS_LEFTX) {
            mStick.x = pad.value;
        } else if (pad.code == SDL_CONTROLLER_AXIS_LEFTY) {
            mStick.y = -pad.value;  // SDL's y grows downwards
        }
        return;
    }
    switch (pad.code) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            mPad[Left] = pad.down;
            return;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            mPad[Right] = pad.down;
            return;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            mPad[Forward] = pad.down;
            return;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            mPad[Backward] = pad.down;
            return;
        case SDL_CONTROLLER_BUTTON_A:
            if (pad.down) {
                Confirm();
            }
            return;
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_START:
            if (pad.down) {
                Back();
            }
            return;
        default:
            return;
    }
}

void GameInput::Update() {
    // Keys and d-pad are merged before subtracting, so holding both the same way still gives 1,
    // and opposite directions cancel: left and right together give 1 - 1 = 0.
    auto axis = [this](Direction minus, Direction plus) {
        return float(int(mKeys[plus] || mPad[plus]) - int(mKeys[minus] || mPad[minus]));
    };
    Engine::Vector2 dir(axis(Left, Right), axis(Backward, Forward));
    // The stick counts past its dead zone, rescaled so that steering starts from nothing.
    const float tilt = std::sqrt(mStick.x * mStick.x + mStick.y * mStick.y);
    if (tilt > kStickDeadZone) {
        // Dividing by tilt makes the stick a unit direction, and the rest sets its strength. At a
        // tilt of 0.625 the strength is (0.625 - 0.25) / 0.75 = 0.5, so k is 0.8 and the step has
        // length 0.5. The min caps it at 1 for a corner tilt above 1. The division is by a
        // non-zero number because tilt exceeds the dead zone.
        const float k = std::min(1.f, (tilt - kStickDeadZone) / (1.f - kStickDeadZone)) / tilt;
        dir += mStick * k;
    }
    if (dir.x == 0.f && dir.y == 0.f) {
        return;
    }
    if (GameController* controller = GameController::instance()) {
        // Scaling by the frame time keeps the speed independent of the frame rate: one held
        // direction at 60 frames a second steers 900 / 60 = 15 pixels a frame. The unscaled time
        // keeps it independent of the time scale too.
        controller->Steer(dir * (kSteerPixelsPerSecond * Engine::Time::unscaledDeltaTime()));
    }
}

void GameInput::OnApplicationPause(bool paused) {
    // Done on pausing and on resuming alike, since a key may be let go while the application does
    // not receive its events.
    ReleaseAll();
    if (paused) {
        PauseRun();
    }
}

bool GameInput::PauseRun() {
    GameController* controller = GameController::instance();
    Common::UIManager* ui = Common::UIManager::instance();
    if (controller == nullptr || !controller->IsPlaying() || Engine::Time::timeScale() <= 0.f ||
        ui == nullptr) {
        return false;
    }
    for (const Common::PopupProcess* popup : ui->popups()) {
        // A pause popup already in the list must not be opened a second time, even if the clock is
        // still running.
        if (popup->name == "GamePausePopup") {
            return false;
        }
    }
    MainUIWindow* home = HomeWindow(*ui);
    if (home == nullptr) {
        return false;
    }
    home->OnGamePause();
    // Reports whether the clock really stopped, not merely that a pause was asked for; Back goes
    // on to its next choice on false.
    return Engine::Time::timeScale() <= 0.f;
}

void GameInput::Back() {
    Common::UIManager* ui = ReadyUI();
    if (ui == nullptr) {
        return;
    }
    // An open popup uses up the press whatever comes of it, so one press never also pauses the run
    // or leaves the window behind.
    if (const Common::PopupProcess* top = TopPopup(*ui)) {
        const PopupKeys& keys = PopupKeysFor(top->name);
        if (keys.backRefused) {
            return;
        }
        // Without a named button the popup is closed directly; with one, the button is pressed so
        // that its own click handlers run.
        if (keys.back.empty()) {
            ui->ClosePopup(top->name);
        } else if (Engine::Button* button = ButtonAt(*top, keys.back)) {
            button->Press();
        }
        return;
    }
    if (PauseRun()) {
        return;
    }
    MainUIWindow* home = HomeWindow(*ui);
    if (home == nullptr) {
        if (ui->windowInstance() != nullptr) {
            ui->ShowWindow("MainUIWindow");
        }
        return;
    }
    const GameController* controller = GameController::instance();
    // Quitting is offered only outside a run: any state other than None leaves the press without
    // effect here.
    if (controller == nullptr || controller->GameState() == GameController::eGameState::None) {
        ui->ShowPopup("QuitPopup");
    }
}

void GameInput::Confirm() {
    Common::UIManager* ui = ReadyUI();
    if (ui == nullptr) {
        return;
    }
    if (const Common::PopupProcess* top = TopPopup(*ui)) {
        const Engine::EventSystem* events = Engine::EventSystem::current();
        Engine::GameObject* focused =
            events != nullptr ? events->currentSelectedGameObject() : nullptr;
        // Focus may still lie on something behind the popup, so it counts only inside the popup's
        // own tree. If the focused object has no button or Press returns false, the popup's
        // default button is tried instead.
        if (focused != nullptr && IsDescendant(focused, top->instanceObject())) {
            if (auto* button = focused->GetComponent<Engine::Button>();
                button != nullptr && button->Press()) {
                return;
            }
        }
        if (Engine::Button* button = ButtonAt(*top, PopupKeysFor(top->name).confirm)) {
            button->Press();
        }
        return;
    }
    MainUIWindow* home = HomeWindow(*ui);
    GameController* controller = GameController::instance();
    // The same blockers as for a touch: the endless day used up, a new gate's unlock coming.
    if (home == nullptr || controller == nullptr || Shown(home->FullScreenButton) ||
        Shown(home->ForegroundButton)) {
        return;
    }
    controller->StartRun();
}

void GameInput::Register() {
    Engine::ComponentRegistry::Instance().Register<GameInput>("GameInput");
}

}  // namespace Quorvel::Tobrivanto
