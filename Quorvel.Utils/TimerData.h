#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Delegate.h"

namespace Quorvel::Utils {

/// A timer callback without arguments.
using TimerCallback = Engine::Delegate<void()>;
/// A timer callback given the firing's lateness: seconds between the due time and the pass
/// that fired it, never negative.
using TimerLatenessCallback = Engine::Delegate<void(float)>;

/// One pending timer, held by value in its clock's queue.
struct TimerData {
    /// Automatic ids are 1, 2, 3, …; keyed ids are never above 0 (see `TimerKeyId`).
    int64_t id = 0;
    /// The key the timer was registered under, or none.
    std::optional<std::string> key;
    /// Seconds between firings of a repeating timer.
    float interval = 0.f;
    TimerLatenessCallback onTimer1;
    TimerCallback onTimer2;
    /// Called when a new registration under the same key replaces this timer.
    TimerCallback onCanceled;
    /// Firings left: 1 = this is the last, more than 1 = that many, 0 or less = without end.
    int32_t times = 1;
};

}  // namespace Quorvel::Utils
