#pragma once

#include <string>

namespace Engine {

/// Where the game's analytics events go. The game relies on no result from it. Main thread.
class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    /// Echoes every event to the log when on.
    virtual void SetDebugOutput(bool on) = 0;
    virtual void Initialize() = 0;
    /// The launch tracking call, once per start.
    virtual void TrackLaunch() = 0;
    /// One named event with its payload text (kept as given).
    virtual void TrackEvent(const std::string& name, const std::string& payload) = 0;
};

}  // namespace Engine
