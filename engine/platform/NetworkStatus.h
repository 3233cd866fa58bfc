#pragma once

#include <optional>

namespace Engine {

/// How the device reaches the network, as the number analytics reports carry.
enum class NetworkReachability : int {
    NotReachable = 0,
    ReachableViaCarrier = 1,
    ReachableViaLocalArea = 2
};

/// The device's network status. On a desktop a wired or wireless interface that is up
/// counts as the local area; there is no carrier network.
class NetworkStatus {
public:
    static NetworkReachability Current();
    /// Fixes the answer (tests, offline runs); null goes back to asking the system.
    static void SetOverride(std::optional<NetworkReachability> status);
};

}  // namespace Engine
