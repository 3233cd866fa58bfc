#pragma once

#include <string>

namespace Engine {

/// The browser build's saved-data folder (browser build only): an IndexedDB-backed folder,
/// filled from the page's storage before `main` runs (BrowserStorage.js), so the preferences
/// database, the analytics file, the log and the device id survive a reload or a closed tab.
class BrowserStorage {
public:
    /// The folder, to be used as the data folder.
    static constexpr const char* kFolder = "/data";

    /// False when the browser refused its storage (private modes, storage blocked): files then
    /// live only as long as the page.
    static bool Available();
    /// Hooks the preferences: where storage is refused the store runs in memory (so the game
    /// says progress cannot be saved, as on a desktop whose file cannot be used); otherwise
    /// every `Save` that wrote something is copied into the page's storage.
    static void Install();
    /// Starts copying the folder into the page's storage; one copy runs at a time, and a
    /// request during a copy starts another when it ends. Does nothing without storage.
    static void Persist();
    /// Copies into the page's storage that ended well / failed since the page opened.
    static int persisted();
    static int failed();
};

}  // namespace Engine
