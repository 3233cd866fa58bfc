/*
 * Connects three switches to the music volume, the sound volume and vibration. Start reads the
 * current values into the switches, and each handler writes its change straight to the sound
 * manager or haptics, so the popup keeps no settings of its own and closing has nothing to save.
 */
#include "game/ui/SettingsPopup.h"

#include "Quorvel.UIManager/Switcher.h"
#include "Quorvel.UIManager/UIManager.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "game/haptics/Haptics.h"
#include "game/sound/SoundManager.h"

namespace Quorvel::Tobrivanto {

void SettingsPopup::Start() {
    if (Engine::Button* close = ButtonClose.Get()) {
        close->onClick().Add(Engine::Delegate<void()>(this, &SettingsPopup::OnClose));
    }
    // The handler is passed as a member pointer so one lambda serves all three switches; one that
    // is not assigned is skipped.
    auto bind = [this](Switcher* switcher, void (SettingsPopup::*handler)(bool), bool on) {
        if (switcher != nullptr) {
            switcher->onSwitch().Add(Engine::Delegate<void(bool)>(this, handler));
            switcher->SetState(on);
        }
    };
    SoundManager& sound = SoundManager::instance();
    // Strictly above 0.5: a volume of exactly 0.5 shows as off.
    bind(MusicSwitcher.Get(), &SettingsPopup::OnMusicSwitch, sound.volumeMusic() > 0.5f);
    bind(SoundSwitcher.Get(), &SettingsPopup::OnSoundSwitch, sound.volumeSound() > 0.5f);
    bind(VibrationSwitcher.Get(), &SettingsPopup::OnVibrationSwitch, Haptics::on());
}

void SettingsPopup::OnClose() {
    if (Common::UIManager* manager = Common::UIManager::instance()) {
        manager->ClosePopup(gameObject());
    }
}

void SettingsPopup::OnMusicSwitch(bool on) {
    // Intermediate levels are not remembered: a volume of 0.7 switched off and on again comes back
    // as 1.
    SoundManager::instance().SetVolumeMusic(on ? 1.f : 0.f);
}

void SettingsPopup::OnSoundSwitch(bool on) {
    SoundManager::instance().SetVolumeSound(on ? 1.f : 0.f);
}

void SettingsPopup::OnVibrationSwitch(bool on) {
    Haptics::SetOn(on);
}

void SettingsPopup::Register() {
    Engine::ComponentRegistry::Instance()
        .Register<SettingsPopup>("SettingsPopup")
        .Field("ButtonClose", &SettingsPopup::ButtonClose)
        .Field("MusicSwitcher", &SettingsPopup::MusicSwitcher)
        .Field("SoundSwitcher", &SettingsPopup::SoundSwitcher)
        .Field("VibrationSwitcher", &SettingsPopup::VibrationSwitcher);
}

}  // namespace Quorvel::Tobrivanto
