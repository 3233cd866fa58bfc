#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/prefs/PrefsStore.h"

namespace Engine {

/// The game's preferences: one process-wide `PrefsStore`, opened on first use from
/// "prefs.sqlite" in the data folder (`FileSystem::DataDir()`). Reads see pending writes;
/// `Save` makes every earlier write durable; `Shutdown` (called when the application quits)
/// saves and closes. While the store is open this process holds the data folder's lock
/// ("prefs.sqlite.lock"); when another process holds it, the store runs in memory
/// (`PrefsStatus::InUseElsewhere`) and writes nothing. Main thread only.
class PlayerPrefs {
public:
    /// Appended to the database's path to name the lock file.
    static constexpr const char* kLockSuffix = ".lock";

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
    /// the previous store, which the caller then owns. Null closes without saving. The data
    /// folder's lock is released (it belongs to the store opened from the folder).
    static std::unique_ptr<PrefsStore> Install(std::unique_ptr<PrefsStore> store);
    /// Called after each `Save` (and the save of `Shutdown`) that made pending writes
    /// durable; the browser build copies the file into the page's storage then. Empty: none.
    static void SetSavedListener(std::function<void()> listener);
    /// Saves pending writes, closes the store and releases the lock; the next use opens the
    /// data folder's database again. Does nothing when no store is open.
    static void Shutdown();
};

}  // namespace Engine
