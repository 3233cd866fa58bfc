/*
 * Answers how the device is connected by reading the operstate files Linux keeps under
 * /sys/class/net, unless a fixed answer has been set.
 */
#include "engine/platform/NetworkStatus.h"

#include <filesystem>
#include <system_error>

#include "engine/core/FileSystem.h"

namespace Engine {

namespace {
std::optional<NetworkReachability>& Override() {
    static std::optional<NetworkReachability> value;
    return value;
}
}  // namespace

NetworkReachability NetworkStatus::Current() {
    if (Override()) {
        return *Override();
    }
    std::error_code ec;
    // Passing the error code makes a directory that cannot be opened an empty range, so the answer
    // is then NotReachable.
    for (const auto& entry : std::filesystem::directory_iterator("/sys/class/net", ec)) {
        if (entry.path().filename() == "lo") {
            continue;
        }
        const auto state = FileSystem::ReadFile((entry.path() / "operstate").string());
        // A prefix test, so the newline after "up" does not matter.
        if (state && state->rfind("up", 0) == 0) {
            return NetworkReachability::ReachableViaLocalArea;
        }
    }
    return NetworkReachability::NotReachable;
}

void NetworkStatus::SetOverride(std::optional<NetworkReachability> status) {
    Override() = status;
}

}  // namespace Engine
