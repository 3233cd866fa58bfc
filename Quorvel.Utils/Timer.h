#pragma once

#include "Quorvel.Utils/TimerBase.h"

namespace Quorvel::Utils {

/// Timers on scaled game time: the clock stands still while the time scale is 0 and while no
/// frames run. It only accumulates while timers are pending and restarts at 0 when idle, which
/// is enough because every due time counts from its registration.
class Timer final : public TimerBase<Timer> {
public:
    static constexpr const char* kObjectName = "Timer";

    double GetNow() override { return mTimer; }

protected:
    void OnChanged() override;
    void OnUpdate() override;

private:
    double mTimer = 0.0;  // seconds of game time since the clock last restarted
};

}  // namespace Quorvel::Utils
