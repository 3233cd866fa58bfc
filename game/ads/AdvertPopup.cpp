/*
 * Mirrors the simulated advert service onto an overlay, reading the service afresh each frame and
 * keeping no copy of the advert's state. Open builds the overlay from its template and records it
 * in one shared reference; Update then refreshes it until the service shows nothing. A press on
 * the close button goes to the service first, and the overlay closes only if the service accepts
 * it. Both ways out meet in Close, whose flag hides the dying overlay from Current.
 */
#include "game/ads/AdvertPopup.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/SimulatedAdvertService.h"

namespace Quorvel::Tobrivanto {

namespace {
Engine::Ref<AdvertPopup>& OpenPopup() {
    static Engine::Ref<AdvertPopup> popup;
    return popup;
}

// Whole seconds left, counted up so the last second reads 1, not 0.
int SecondsShown(double left) {
    // The small subtraction absorbs rounding error: 2.0000001 reads 2 rather than 3, while 4.2
    // reads 5 and 0 stays 0.
    return static_cast<int>(std::ceil(left - 1e-6));
}
}  // namespace

// Null when another kind of service is installed. Looked up on each call, so the overlay holds no
// pointer to a service that was replaced.
Engine::SimulatedAdvertService* AdvertPopup::Service() {
    return dynamic_cast<Engine::SimulatedAdvertService*>(&Engine::PlatformServices::Adverts());
}

AdvertPopup* AdvertPopup::Current() {
    AdvertPopup* popup = OpenPopup().Get();
    // An overlay that is closing counts as none, so Open can make a new one for the next advert.
    return popup != nullptr && !popup->mClosing ? popup : nullptr;
}

AdvertPopup* AdvertPopup::Open() {
    if (AdvertPopup* open = Current()) {
        return open;
    }
    const Engine::SimulatedAdvertService* service = Service();
    if (service == nullptr || service->showing() == Engine::SimulatedAdvertService::Showing::None ||
        Engine::Runtime::Current() == nullptr) {
        return nullptr;
    }
    const std::shared_ptr<Engine::Prefab> prefab =
        Engine::Resources::Load<Engine::Prefab>(kTemplate);
    AdvertPopup* popup = nullptr;
    if (prefab) {
        // The component is checked on the template first, so a template without it leaves no stray
        // copy behind.
        popup = prefab->root()->GetComponent<AdvertPopup>() != nullptr
                    ? Engine::Instantiate(*prefab)->GetComponent<AdvertPopup>()
                    : nullptr;
    }
    if (popup == nullptr) {
        Engine::Log::Error("Fail to load the advert overlay '{0}' !", kTemplate);
        return nullptr;
    }
    Engine::DontDestroyOnLoad(popup->gameObject());
    OpenPopup() = popup;
    // Fills the texts now, before the first Update.
    popup->Refresh(*service);
    return popup;
}

void AdvertPopup::Awake() {
    if (Engine::Button* close = m_CloseButton.Get()) {
        close->onClick().Add({this, &AdvertPopup::OnClose});
    }
}

void AdvertPopup::OnDestroy() {
    // A newer overlay may already hold the reference, and an older one's end must not clear it.
    if (OpenPopup().Get() == this) {
        OpenPopup().Reset();
    }
}

void AdvertPopup::Update() {
    const Engine::SimulatedAdvertService* service = Service();
    if (service == nullptr || service->showing() == Engine::SimulatedAdvertService::Showing::None) {
        Close();
        return;
    }
    Refresh(*service);
}

void AdvertPopup::Refresh(const Engine::SimulatedAdvertService& service) {
    using Showing = Engine::SimulatedAdvertService::Showing;
    const bool video = service.showing() == Showing::RewardedVideo;
    const int left = SecondsShown(service.SecondsLeft());
    SetText(m_Title, video ? "REWARDED VIDEO" : "ADVERT");
    SetText(m_Placement, "Simulated advert, placement " + std::to_string(service.placement()));
    if (video) {
        // With 4.2 s left this reads "Reward in 5 s" beside "Skip"; at 0 it turns to "Reward
        // earned!" beside "Close".
        SetText(m_Countdown,
                left > 0 ? "Reward in " + std::to_string(left) + " s" : "Reward earned!");
        SetText(m_CloseLabel, left > 0 ? "Skip" : "Close");
    } else {
        SetText(m_Countdown, left > 0 ? "You can close in " + std::to_string(left) + " s" : "");
        SetText(m_CloseLabel, "Close");
    }
    if (Engine::Button* close = m_CloseButton.Get()) {
        const bool canClose = service.CanClose();
        if (close->interactable() != canClose) {
            close->SetInteractable(canClose);
        }
    }
}

void AdvertPopup::SetText(const Engine::Ref<Engine::Text>& text, const std::string& value) {
    // Setting the same text would still rebuild its mesh.
    if (Engine::Text* t = text.Get(); t != nullptr && t->text() != value) {
        t->SetText(value);
    }
}

void AdvertPopup::OnClose() {
    if (Engine::SimulatedAdvertService* service = Service();
        service != nullptr && service->PressClose()) {
        Close();
    }
}

void AdvertPopup::Close() {
    // A button press and a later Update can both get here; only the first call destroys the
    // object.
    if (mClosing) {
        return;
    }
    mClosing = true;
    Engine::Destroy(gameObject());
}

void AdvertPopup::Register() {
    Engine::ComponentRegistry::Instance()
        .Register<AdvertPopup>("AdvertPopup")
        .Field("m_Title", &AdvertPopup::m_Title)
        .Field("m_Placement", &AdvertPopup::m_Placement)
        .Field("m_Countdown", &AdvertPopup::m_Countdown)
        .Field("m_CloseButton", &AdvertPopup::m_CloseButton)
        .Field("m_CloseLabel", &AdvertPopup::m_CloseLabel);
}

}  // namespace Quorvel::Tobrivanto
