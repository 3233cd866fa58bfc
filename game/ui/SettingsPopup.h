#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace Engine {
class Button;
class RectTransform;
class Slider;
class Text;
}  // namespace Engine

namespace Quorvel::Tobrivanto {

class Switcher;
enum class GraphicsQuality : int32_t;

/// The settings popup ("SettingsPopup"), on two pages behind two tabs. "Sound": music, sound
/// effects and vibration switched on and off; the switches show the sound manager's saved
/// volumes (on above 0.5) and the haptics binding's switch when the popup opens; each change
/// is applied and saved at once by its owner (volumes 1 or 0). "Game": the steering
/// sensitivity (0.5x to 2x in steps of 0.1), the graphics quality (the level in use is
/// lit), the colour-blind palette and reduced motion, kept by `PlayerSettings`. Lives from
/// opening to closing under the UI manager's popup root; opens on the first page.
class SettingsPopup final : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Button> ButtonClose;
    Engine::Ref<Switcher> MusicSwitcher;
    Engine::Ref<Switcher> SoundSwitcher;
    Engine::Ref<Switcher> VibrationSwitcher;

    Engine::Ref<Engine::Button> TabSound;
    Engine::Ref<Engine::Button> TabGame;
    Engine::Ref<Engine::RectTransform> PageSound;
    Engine::Ref<Engine::RectTransform> PageGame;
    Engine::Ref<Engine::Slider> SteeringSlider;
    Engine::Ref<Engine::Text> SteeringValue;
    Engine::Ref<Engine::Button> QualityLow;
    Engine::Ref<Engine::Button> QualityMedium;
    Engine::Ref<Engine::Button> QualityHigh;
    Engine::Ref<Switcher> ColorBlindSwitcher;
    Engine::Ref<Switcher> ReducedMotionSwitcher;

    void OnClose();
    void OnMusicSwitch(bool on);
    void OnSoundSwitch(bool on);
    void OnVibrationSwitch(bool on);
    void OnSteering(float factor);
    void OnColorBlindSwitch(bool on);
    void OnReducedMotionSwitch(bool on);
    void ShowPage(bool game);

    static void Register();

protected:
    void Start() override;

private:
    void PickQuality(GraphicsQuality quality);
    void ShowQuality();
    void ShowSteering(float factor);
};

}  // namespace Quorvel::Tobrivanto
