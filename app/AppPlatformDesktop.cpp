/*
 * Desktop side of the platform hooks: three do nothing, and RunFrames blocks until frame() is
 * false, then returns finish().
 */
#include "app/AppPlatform.h"

namespace Tobrivanto::App {

std::vector<std::string> PlatformArguments() {
    return {};
}

void ApplyPlatformDefaults(AppOptions&) {}

void StartPlatform(Engine::Runtime&, const RunFigures&) {}

int RunFrames(std::function<bool()> frame, std::function<int()> finish) {
    while (frame()) {
    }
    return finish();
}

}  // namespace Tobrivanto::App
