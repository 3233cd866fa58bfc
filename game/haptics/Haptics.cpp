#include "game/haptics/Haptics.h"

#include <string>

#include "engine/platform/HapticsService.h"
#include "engine/platform/PlatformServices.h"
#include "engine/prefs/PlayerPrefs.h"

namespace Quorvel::Tobrivanto {

namespace {

bool s_restored = false;

const std::string& Key() {
    static const std::string key = Haptics::KEY_VIBRATION;
    return key;
}

// The facility, with the saved switch read into it once the preferences are open. Nothing
// here opens them: a haptic before the player's data is loaded (or in a world without a
// data folder) plays with the facility's own switch.
Engine::HapticsService& Facility() {
    Engine::HapticsService& haptics = Engine::PlatformServices::Haptics();
    if (!s_restored && Engine::PlayerPrefs::IsOpen()) {
        s_restored = true;
        haptics.SetOn(Engine::PlayerPrefs::GetInt(Key(), 1) != 0);
    }
    return haptics;
}

}  // namespace

void Haptics::Haptic(int32_t kind) {
    Facility().Haptic(kind);
}

bool Haptics::on() {
    return Facility().on();
}

void Haptics::SetOn(bool on) {
    Facility().SetOn(on);
    Engine::PlayerPrefs::SetInt(Key(), on ? 1 : 0);
    Engine::PlayerPrefs::Save();
    s_restored = true;
}

void Haptics::ResetForTests() {
    s_restored = false;
}

}  // namespace Quorvel::Tobrivanto
