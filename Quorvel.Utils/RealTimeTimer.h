#pragma once

#include "Quorvel.Utils/TimerBase.h"
#include "engine/core/DateTime.h"

namespace Quorvel::Utils {

/// Timers on the device's local date-time (read through `Engine::Clocks`): the clock keeps
/// running while the time scale is 0 and across the time the application is suspended, and
/// a change of the device's date or time moves every pending due time with it.
class RealTimeTimer final : public TimerBase<RealTimeTimer> {
public:
    static constexpr const char* kObjectName = "RealTimeTimer";

    /// Seconds since the first registration after the clock was last idle.
    double GetNow() override;

protected:
    void OnChanged() override;
    void OnUpdate() override {}

private:
    bool mStartTimeInited = false;
    Engine::DateTime mStartTime;
};

}  // namespace Quorvel::Utils
