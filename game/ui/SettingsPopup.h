#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace Engine {
class Button;
}

namespace Quorvel::Tobrivanto {

class Switcher;

/// The settings popup ("SettingsPopup"): music, sound effects and vibration switched on and
/// off. The switches show the sound manager's saved volumes (on above 0.5) and the haptics
/// binding's switch when the popup opens; each change is applied and saved at once by its
/// owner (volumes 1 or 0). Lives from opening to closing under the UI manager's popup root.
class SettingsPopup final : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Button> ButtonClose;
    Engine::Ref<Switcher> MusicSwitcher;
    Engine::Ref<Switcher> SoundSwitcher;
    Engine::Ref<Switcher> VibrationSwitcher;

    void OnClose();
    void OnMusicSwitch(bool on);
    void OnSoundSwitch(bool on);
    void OnVibrationSwitch(bool on);

    static void Register();

protected:
    void Start() override;
};

}  // namespace Quorvel::Tobrivanto
