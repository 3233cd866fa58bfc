#include "game/autoplay/Autoplayer.h"

#include <string_view>
#include <vector>

#include "Quorvel.UIManager/PopupProcess.h"
#include "Quorvel.UIManager/UIManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/InputEvents.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/SimulatedAdvertService.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "game/ads/AdvertPopup.h"
#include "game/configs/GameMode.h"
#include "game/gaming/GameController.h"
#include "game/ui/MainUIWindow.h"

namespace Quorvel::Tobrivanto::Autoplay {

using Gaming::eGameState;
using Gaming::GameController;

namespace {

// A player reads a popup (and lets it finish opening) before pressing one of its buttons.
constexpr double kReadSeconds = 0.8;
// The main window gets a moment after a run, as a player looks at the result.
constexpr double kIdleSeconds = 1.0;

// The buttons a player presses on each popup: the offer first, then the way to decline it.
// An empty offer means the popup has nothing worth taking.
struct PopupAnswer {
    std::string_view popup;
    std::string_view take;
    std::string_view decline;
};
constexpr PopupAnswer kAnswers[] = {
    {"WinPopup", "Button3X", "ButtonOK"},
    {"RevivePopup", "Panel/ButtonRevive", "ButtonNo"},
    {"LosePopup", "", "ButtonContinue"},
    {"EndlessRewardPopup", "Button3X", "ButtonOK"},
    {"RewardPopup", "Button3X", "ButtonOK"},
    {"RoleTrialPopup", "ButtonTry", "ButtonNo"},
    {"LotteryPopup", "", "ButtonClose"},
    {"NamePopup", "", "Panel/CloseBtn"},
    {"UnlockPopup", "", "ButtonOK"},
    {"GamePausePopup", "", "Panel/ButtonResume"},
    {"SettingsPopup", "", "Panel/ButtonClose"},
    {"QuestPopup", "", "Panel/CloseBtn"},
};

Engine::Button* Pressable(Engine::GameObject& root, std::string_view path) {
    if (path.empty()) {
        return nullptr;
    }
    Engine::Transform* t = root.transform()->Find(path);
    Engine::Button* button = t ? t->gameObject()->GetComponent<Engine::Button>() : nullptr;
    if (button == nullptr || !button->gameObject()->activeInHierarchy() ||
        !button->IsInteractable()) {
        return nullptr;
    }
    return button;
}

bool Pressable(const Engine::Ref<Engine::Button>& ref) {
    const Engine::Button* button = ref.Get();
    return button != nullptr && button->gameObject()->activeInHierarchy() &&
           button->IsInteractable();
}

}  // namespace

Autoplayer::Autoplayer(Engine::InputQueue& input) : Autoplayer(input, Options{}) {}

Autoplayer::Autoplayer(Engine::InputQueue& input, Options options)
    : m_input(input), m_options(std::move(options)), m_pilot(input, m_options.skill) {}

void Autoplayer::Tap(const Engine::Button& button) {
    const auto* rect = dynamic_cast<const Engine::RectTransform*>(button.transform());
    if (rect == nullptr) {
        return;
    }
    Engine::Vector3 corners[4];
    rect->GetWorldCorners(corners);
    m_tapAt = {(corners[0].x + corners[2].x) / 2.f, (corners[0].y + corners[2].y) / 2.f};
    m_input.PointerDown(0, m_tapAt);
    m_tapUp = true;
    ++m_buttons;
}

void Autoplayer::Act(double delta) {
    m_clock += delta;
    if (m_tapUp) {
        m_input.PointerUp(0, m_tapAt);
        m_tapUp = false;
        return;
    }
    GameController* controller = GameController::instance();
    Common::UIManager* ui = Common::UIManager::instance();
    if (controller == nullptr || ui == nullptr || controller->CurrentRole() == nullptr ||
        ui->windowInstance() == nullptr) {
        return;  // still booting
    }
    if (AnswerAdvert() || AnswerPopup()) {
        m_idleSince = m_clock;
        return;
    }
    if (!ui->loadingKeys().empty()) {
        m_idleSince = m_clock;
        return;
    }
    switch (controller->GameState()) {
        case eGameState::Playing:
            m_startTries = 0;
            m_modeTried = false;
            if (!m_pilot.pressed()) {
                // Back from a revive, or the run started without this finger.
                m_pilot.Press({m_input.screenSize().x / 2.f, m_input.screenSize().y / 4.f});
            } else {
                m_pilot.Act(delta);
            }
            m_idleSince = m_clock;
            return;
        case eGameState::None:
            if (m_pilot.pressed()) {
                m_pilot.Release();  // a touch that did not start a run
                return;
            }
            if (m_clock - m_idleSince < kIdleSeconds) {
                return;
            }
            if (m_options.endless && !PrepareEndless()) {
                return;
            }
            // The touch on the game view that starts the run; the finger stays down to steer.
            m_pilot.Press({m_input.screenSize().x / 2.f, m_input.screenSize().y / 4.f});
            if (++m_startTries % 5 == 0) {
                Engine::Log::Warning("Autoplay: {} touches on the main window started no run",
                                     m_startTries);
            }
            m_idleSince = m_clock;
            return;
        default:
            // The run is ending: the finger goes up while its popups come.
            m_pilot.Release();
            m_idleSince = m_clock;
            return;
    }
}

bool Autoplayer::AnswerAdvert() {
    AdvertPopup* advert = AdvertPopup::Current();
    if (advert == nullptr) {
        return false;
    }
    m_pilot.Release();
    // A player sits through the countdown (a video's reward needs it) and then closes it.
    const auto* service =
        dynamic_cast<const Engine::SimulatedAdvertService*>(&Engine::PlatformServices::Adverts());
    if (service != nullptr && service->SecondsLeft() > 0.0) {
        return true;
    }
    if (Pressable(advert->m_CloseButton)) {
        Tap(*advert->m_CloseButton.Get());
    }
    return true;
}

bool Autoplayer::AnswerPopup() {
    const Common::UIManager* ui = Common::UIManager::instance();
    const std::vector<const Common::PopupProcess*> popups = ui->popups();
    if (popups.empty()) {
        m_popup = nullptr;
        return false;
    }
    m_pilot.Release();
    const Common::PopupProcess* top = popups.back();
    Engine::GameObject* root = top->instanceObject();
    if (root == nullptr) {
        return true;  // still loading
    }
    if (root != m_popup) {
        m_popup = root;
        m_popupSince = m_clock;
        m_popupTaps = 0;
        ++m_offers;
    }
    if (m_clock - m_popupSince < kReadSeconds) {
        return true;
    }
    // Every other offer is taken; one that did not close its popup is not tried again.
    bool take = m_popupTaps == 0 && m_offers % 2 == 0;
    if (top->name == "RevivePopup" && m_options.revive) {
        take = m_popupTaps == 0 && *m_options.revive;
    }
    if (Engine::Button* button = ChooseButton(top->name, *root, take)) {
        Tap(*button);
        ++m_popupTaps;
        m_popupSince = m_clock;
    }
    return true;
}

Engine::Button* Autoplayer::ChooseButton(const std::string& popup, Engine::GameObject& root,
                                         bool take) {
    for (const PopupAnswer& answer : kAnswers) {
        if (answer.popup != popup) {
            continue;
        }
        if (Engine::Button* button = take ? Pressable(root, answer.take) : nullptr) {
            return button;
        }
        return Pressable(root, answer.decline);
    }
    // A popup the bot does not know: whatever closes it.
    std::vector<Engine::Button*> buttons;
    root.GetComponentsInChildren(false, buttons);
    for (Engine::Button* button : buttons) {
        const std::string& name = button->gameObject()->name();
        for (std::string_view word : {"Close", "OK", "No", "Continue"}) {
            if (name.find(word) != std::string::npos && button->IsInteractable()) {
                return button;
            }
        }
    }
    if (m_popupTaps == 0) {
        Engine::Log::Warning("Autoplay: no button to close the popup '{}'", popup);
        m_popupTaps = 1;
    }
    return nullptr;
}

bool Autoplayer::PrepareEndless() {
    Common::UIManager* ui = Common::UIManager::instance();
    auto* window = ui->windowInstance()->GetComponent<MainUIWindow>();
    if (window == nullptr) {
        return true;
    }
    if (MainUIWindow::SelectedMode() == eGameMode::Endless) {
        // Out of the day's endless runs: the offer of one more is taken.
        if (Pressable(window->FullScreenButton) && Pressable(window->Endless1More)) {
            Tap(*window->Endless1More.Get());
            return false;
        }
        return true;
    }
    const Engine::UIImage* lock = window->EndlessLock.Get();
    const bool locked = lock != nullptr && lock->gameObject()->activeInHierarchy();
    if (!locked && !m_modeTried && Pressable(window->ButtonModeEndless)) {
        m_modeTried = true;
        Tap(*window->ButtonModeEndless.Get());
        return false;
    }
    // Still locked for this player: the run is armed on an endless course all the same.
    if (m_options.armEndless && GameController::instance()->CurrentGate() != nullptr) {
        m_options.armEndless();
    }
    return true;
}

}  // namespace Quorvel::Tobrivanto::Autoplay
