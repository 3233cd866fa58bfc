/*
 * Measures seconds from the first reading and forgets that start once no timers are pending, so
 * the next reading is 0 again.
 */
#include "Quorvel.Utils/RealTimeTimer.h"

#include "engine/core/Clock.h"

namespace Quorvel::Utils {

double RealTimeTimer::GetNow() {
    const Engine::DateTime now = Engine::Clocks::LocalNow();
    if (mStartTimeInited) {
        return (now - mStartTime).TotalSeconds();
    }
    mStartTime = now;
    mStartTimeInited = true;
    return 0.0;
}

void RealTimeTimer::OnChanged() {
    if (GetTimers() == 0) {
        mStartTimeInited = false;
    }
}

}  // namespace Quorvel::Utils
