/*
 * Runs a popup whose controls take their starting state from `SoundManager`, `Haptics` and
 * `PlayerSettings` and write each change straight back there; the popup holds no copy of a
 * setting. `Start` connects the handlers, fills in the controls and ends on the sound page. From
 * then on the handlers do the work, and the steering label and the quality buttons are redrawn
 * from the stored value after a write. A control whose reference is empty is skipped, so the rest
 * keep working without it.
 */
#include "game/ui/SettingsPopup.h"

#include <cmath>

#include <fmt/format.h>

#include "Quorvel.UIManager/Switcher.h"
#include "Quorvel.UIManager/UIManager.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "game/haptics/Haptics.h"
#include "game/settings/PlayerSettings.h"
#include "game/sound/SoundManager.h"

namespace Quorvel::Tobrivanto {

namespace {

const Engine::Color kTabOn{1.f, 0.62f, 0.12f, 1.f};
const Engine::Color kTabOff{0.2f, 0.24f, 0.45f, 1.f};

// Used for the tabs and the quality buttons alike, so both mark the chosen one with the same two
// colours. A button whose object carries no image keeps its look.
void Tint(Engine::Button* button, bool lit) {
    if (button == nullptr) {
        return;
    }
    if (auto* image = button->gameObject()->GetComponent<Engine::UIImage>()) {
        image->SetColor(lit ? kTabOn : kTabOff);
    }
}

void SetShown(Engine::RectTransform* page, bool shown) {
    if (page != nullptr) {
        page->gameObject()->SetActive(shown);
    }
}

}  // namespace

void SettingsPopup::Start() {
    if (Engine::Button* close = ButtonClose.Get()) {
        close->onClick().Add(Engine::Delegate<void()>(this, &SettingsPopup::OnClose));
    }
    // One path for all five switches: the member pointer picks the handler, and `on` is the stored
    // state to show at opening.
    auto bind = [this](Switcher* switcher, void (SettingsPopup::*handler)(bool), bool on) {
        if (switcher != nullptr) {
            switcher->onSwitch().Add(Engine::Delegate<void(bool)>(this, handler));
            switcher->SetState(on);
        }
    };
    SoundManager& sound = SoundManager::instance();
    // A volume is a number but the switch has two states: 0.6 shows as on, 0.5 as off. The stored
    // volume stays as it was until the player flips the switch, which then writes 1 or 0.
    bind(MusicSwitcher.Get(), &SettingsPopup::OnMusicSwitch, sound.volumeMusic() > 0.5f);
    bind(SoundSwitcher.Get(), &SettingsPopup::OnSoundSwitch, sound.volumeSound() > 0.5f);
    bind(VibrationSwitcher.Get(), &SettingsPopup::OnVibrationSwitch, Haptics::on());
    bind(ColorBlindSwitcher.Get(), &SettingsPopup::OnColorBlindSwitch,
         PlayerSettings::ColorBlind());
    bind(ReducedMotionSwitcher.Get(), &SettingsPopup::OnReducedMotionSwitch,
         PlayerSettings::ReducedMotion());

    if (Engine::Button* tab = TabSound.Get()) {
        tab->onClick().Add([this] { ShowPage(false); });
    }
    if (Engine::Button* tab = TabGame.Get()) {
        tab->onClick().Add([this] { ShowPage(true); });
    }
    if (Engine::Slider* slider = SteeringSlider.Get()) {
        // Set without notifying and before the listener is added, so filling in the slider does
        // not pass through `OnSteering` and write the setting again.
        slider->SetValueWithoutNotify(PlayerSettings::SteeringSensitivity());
        slider->onValueChanged().Add(
            Engine::Delegate<void(float)>(this, &SettingsPopup::OnSteering));
    }
    ShowSteering(PlayerSettings::SteeringSensitivity());
    auto quality = [this](Engine::Button* button, GraphicsQuality level) {
        if (button != nullptr) {
            // `level` is captured by value because it is a parameter of the outer lambda and is
            // gone by the time of a click.
            button->onClick().Add([this, level] { PickQuality(level); });
        }
    };
    quality(QualityLow.Get(), GraphicsQuality::Low);
    quality(QualityMedium.Get(), GraphicsQuality::Medium);
    quality(QualityHigh.Get(), GraphicsQuality::High);
    ShowQuality();
    ShowPage(false);
}

// Both pages and both tabs are set on each call, so the result does not depend on which page was
// showing before.
void SettingsPopup::ShowPage(bool game) {
    SetShown(PageSound.Get(), !game);
    SetShown(PageGame.Get(), game);
    Tint(TabSound.Get(), !game);
    Tint(TabGame.Get(), game);
}

// Nothing is saved here, since each handler has already passed its change on.
void SettingsPopup::OnClose() {
    if (Common::UIManager* manager = Common::UIManager::instance()) {
        manager->ClosePopup(gameObject());
    }
}

void SettingsPopup::OnMusicSwitch(bool on) {
    SoundManager::instance().SetVolumeMusic(on ? 1.f : 0.f);
}

void SettingsPopup::OnSoundSwitch(bool on) {
    SoundManager::instance().SetVolumeSound(on ? 1.f : 0.f);
}

void SettingsPopup::OnVibrationSwitch(bool on) {
    Haptics::SetOn(on);
}

// A slider value of 1.27 becomes 12.7, rounds to 13 and is stored as 1.3. The label is then read
// back from `PlayerSettings`, so it shows what was kept even if that differs from what was passed
// in.
void SettingsPopup::OnSteering(float factor) {
    // Steps of 0.1, so that the value shown is the value kept.
    const float stepped = std::round(factor * 10.f) / 10.f;
    PlayerSettings::SetSteeringSensitivity(stepped);
    ShowSteering(PlayerSettings::SteeringSensitivity());
}

void SettingsPopup::ShowSteering(float factor) {
    if (Engine::Text* text = SteeringValue.Get()) {
        text->SetText(fmt::format("{:.1f}x", factor));
    }
}

void SettingsPopup::OnColorBlindSwitch(bool on) {
    PlayerSettings::SetColorBlind(on);
}

void SettingsPopup::OnReducedMotionSwitch(bool on) {
    PlayerSettings::SetReducedMotion(on);
}

// The write has to come before `ShowQuality`, which reads the level back to choose the button to
// light.
void SettingsPopup::PickQuality(GraphicsQuality quality) {
    PlayerSettings::SetQuality(quality);
    ShowQuality();
}

// Each button is compared with the one stored level, so at most one is lit and the one lit earlier
// goes dark in the same call.
void SettingsPopup::ShowQuality() {
    const GraphicsQuality q = PlayerSettings::Quality();
    Tint(QualityLow.Get(), q == GraphicsQuality::Low);
    Tint(QualityMedium.Get(), q == GraphicsQuality::Medium);
    Tint(QualityHigh.Get(), q == GraphicsQuality::High);
}

void SettingsPopup::Register() {
    Engine::ComponentRegistry::Instance()
        .Register<SettingsPopup>("SettingsPopup")
        .Field("ButtonClose", &SettingsPopup::ButtonClose)
        .Field("MusicSwitcher", &SettingsPopup::MusicSwitcher)
        .Field("SoundSwitcher", &SettingsPopup::SoundSwitcher)
        .Field("VibrationSwitcher", &SettingsPopup::VibrationSwitcher)
        .Field("TabSound", &SettingsPopup::TabSound)
        .Field("TabGame", &SettingsPopup::TabGame)
        .Field("PageSound", &SettingsPopup::PageSound)
        .Field("PageGame", &SettingsPopup::PageGame)
        .Field("SteeringSlider", &SettingsPopup::SteeringSlider)
        .Field("SteeringValue", &SettingsPopup::SteeringValue)
        .Field("QualityLow", &SettingsPopup::QualityLow)
        .Field("QualityMedium", &SettingsPopup::QualityMedium)
        .Field("QualityHigh", &SettingsPopup::QualityHigh)
        .Field("ColorBlindSwitcher", &SettingsPopup::ColorBlindSwitcher)
        .Field("ReducedMotionSwitcher", &SettingsPopup::ReducedMotionSwitcher);
}

}  // namespace Quorvel::Tobrivanto
