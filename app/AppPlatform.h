#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/AppOptions.h"

namespace Engine {
class Runtime;
}

namespace Tobrivanto::App {

class RunFigures;

// What differs between the desktop program and the browser build, one source file per side
// (AppPlatformDesktop.cpp, AppPlatformBrowser.cpp).

/// Words the platform adds to the command line: none on the desktop; in a browser, the
/// launch options of the page's URL query.
std::vector<std::string> PlatformArguments();

/// Settles what the platform fixes after the command line is read (in a browser: the
/// persisted data folder, GL ES, frames paced by the page, the page's origin as leaderboard).
void ApplyPlatformDefaults(AppOptions& options);

/// Called once the subsystems are up, before the first scene opens. `runtime` and `figures`
/// outlive every frame.
void StartPlatform(Engine::Runtime& runtime, const RunFigures& figures);

/// Runs `frame` until it answers false, then `finish`, and gives its exit code. The desktop
/// loops inside this call; a browser schedules the frames on the page's animation frames and
/// returns 0 at once, since nothing may block the page.
int RunFrames(std::function<bool()> frame, std::function<int()> finish);

}  // namespace Tobrivanto::App
