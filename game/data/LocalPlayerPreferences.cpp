/*
 * Forwards each preferences call to the engine's shared store, so what one instance sets another
 * reads back.
 */
#include "game/data/LocalPlayerPreferences.h"

#include "engine/prefs/PlayerPrefs.h"

namespace Quorvel::Tobrivanto {

std::optional<std::string> LocalPlayerPreferences::GetString(
    const std::string& key, const std::optional<std::string>& defaultValue) {
    // A null pointer, not an empty text, means a missing key, so a stored empty string comes back
    // as itself and not as the default.
    if (const std::string* text = Engine::PlayerPrefs::Store().FindString(key)) {
        return *text;
    }
    return defaultValue;
}

void LocalPlayerPreferences::SetString(const std::string& key, const std::string& value) {
    Engine::PlayerPrefs::SetString(key, value);
}

int LocalPlayerPreferences::GetInt(const std::string& key, int defaultValue) {
    return Engine::PlayerPrefs::GetInt(key, defaultValue);
}

void LocalPlayerPreferences::SetInt(const std::string& key, int value) {
    Engine::PlayerPrefs::SetInt(key, value);
}

bool LocalPlayerPreferences::Save() {
    return Engine::PlayerPrefs::Save();
}

}  // namespace Quorvel::Tobrivanto
