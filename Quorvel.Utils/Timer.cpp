/*
 * Adds up scaled frame time and zeroes the sum once no timers are pending.
 */
#include "Quorvel.Utils/Timer.h"

#include "engine/core/Time.h"

namespace Quorvel::Utils {

void Timer::OnChanged() {
    if (GetTimers() == 0) {
        mTimer = 0.0;
    }
}

void Timer::OnUpdate() {
    mTimer += Engine::Time::deltaTime();
}

}  // namespace Quorvel::Utils
