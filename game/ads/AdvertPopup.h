#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace Engine {
class SimulatedAdvertService;
}

namespace Quorvel::Tobrivanto {

/// The simulated advert on screen: a full-screen overlay ("UI/Popup/AdvertPopup", a root
/// canvas of its own with sorting order 1000, so above every window, popup and toast and the
/// touch surface, kept through scene loads)
/// with the advert's countdown and a close button that closes the advert in the service. It
/// lives while `Engine::SimulatedAdvertService` shows an advert and destroys itself once none
/// shows. It is not one of the UI manager's popups: a real network draws its adverts above the
/// game, outside the screens' stack, so the screens beneath keep their state and order.
class AdvertPopup final : public Engine::Behaviour {
public:
    static constexpr const char* kTemplate = "UI/Popup/AdvertPopup";

    Engine::Ref<Engine::Text> m_Title;
    Engine::Ref<Engine::Text> m_Placement;
    Engine::Ref<Engine::Text> m_Countdown;
    Engine::Ref<Engine::Button> m_CloseButton;
    Engine::Ref<Engine::Text> m_CloseLabel;

    /// Opens the overlay when the current advert service is the simulated one and shows an
    /// advert (once: an open overlay is returned as it is); null otherwise, and when the
    /// template cannot be loaded (logged). The pointer is valid within the caller's frame.
    static AdvertPopup* Open();
    /// The open overlay, or null.
    static AdvertPopup* Current();

    static void Register();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    static Engine::SimulatedAdvertService* Service();
    void Refresh(const Engine::SimulatedAdvertService& service);
    void OnClose();
    void Close();
    static void SetText(const Engine::Ref<Engine::Text>& text, const std::string& value);

    bool mClosing = false;
};

}  // namespace Quorvel::Tobrivanto
