#pragma once

#include <functional>

namespace Engine {

class WindowSubsystem;

/// The page the browser build runs in (browser build only). A page that is hidden (another
/// tab, the phone's home screen, a locked screen) pauses the game as a desktop window that
/// goes to the background does: held pointers are released and `OnApplicationPause(true)`
/// runs at once, not at the next frame, since the browser runs no frames for a hidden page.
/// Shown again, `OnApplicationPause(false)`.
class BrowserPage {
public:
    /// Watches the page's visibility for the window's events. `afterChange(hidden)` runs
    /// after the game has been told (the app saves there). `window` must outlive the page.
    static void WatchVisibility(WindowSubsystem& window, std::function<void(bool)> afterChange);
    /// True while the page is hidden.
    static bool hidden();
};

}  // namespace Engine
