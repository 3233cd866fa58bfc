#include "game/data/IPlayerPreferences.h"

#include "engine/core/Log.h"

namespace Quorvel::Tobrivanto {

void IPlayerPreferences::KeepUnreadableText(const std::string& key, const std::string& text,
                                            const std::string& reason) {
    const std::string backup = key + kCorruptSuffix;
    Engine::Log::Error(
        "Saved data '{}' cannot be read ({}); it is kept under '{}' and '{}' "
        "starts anew",
        key, reason, backup, key);
    SetString(backup, text);
}

}  // namespace Quorvel::Tobrivanto
