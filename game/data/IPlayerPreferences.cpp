/*
 * Moves a damaged saved text to a backup key without overwriting a different backup.
 */
#include "game/data/IPlayerPreferences.h"

#include "engine/core/Log.h"

namespace Quorvel::Tobrivanto {

std::string IPlayerPreferences::KeepUnreadableText(const std::string& key, const std::string& text,
                                                   const std::string& reason) {
    std::string backup = key + kCorruptSuffix;
    for (int n = 2;; ++n) {
        const std::optional<std::string> kept = GetString(backup, std::nullopt);
        // Stops at a usable key: if "k.corrupt" holds another text, "k.corrupt.2" is tried next.
        if (!kept || kept->empty() || *kept == text) {
            break;
        }
        backup = key + kCorruptSuffix + "." + std::to_string(n);
    }
    Engine::Log::Error(
        "Saved data '{}' cannot be read ({}); it is kept under '{}' and '{}' "
        "starts anew",
        key, reason, backup, key);
    // The original key is left untouched; its owner replaces it on the next write.
    SetString(backup, text);
    return backup;
}

}  // namespace Quorvel::Tobrivanto
