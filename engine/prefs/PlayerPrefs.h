#pragma once

#include <memory>
#include <string>

#include "engine/prefs/PrefsStore.h"

namespace Engine {

/// The game's preferences: one process-wide `PrefsStore`, opened on first use from
/// "prefs.sqlite" in the data folder (`FileSystem::DataDir()`). Reads see pending writes;
/// `Save` makes every earlier write durable; `Shutdown` (called when the application quits)
/// saves and closes. Main thread only.
class PlayerPrefs {
public:
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static float GetFloat(const std::string& key, float defaultValue = 0.f);
    static void SetFloat(const std::string& key, float value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = {});
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    /// Commits every pending write in one durable transaction; false when that failed or
    /// when the store runs in memory (see `PrefsStore::Save`).
    static bool Save();

    /// The store in use, opened from the data folder when there is none yet.
    static PrefsStore& Store();
    /// True when a store is open (nothing opens one but a use of the preferences).
    static bool IsOpen();
    /// Puts `store` in place of the current one without saving it (tools and tests); returns
    /// the previous store, which the caller then owns. Null closes without saving.
    static std::unique_ptr<PrefsStore> Install(std::unique_ptr<PrefsStore> store);
    /// Saves pending writes and closes the store; the next use opens the data folder's
    /// database again. Does nothing when no store is open.
    static void Shutdown();
};

}  // namespace Engine
