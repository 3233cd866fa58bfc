#pragma once

#include <cstdint>

#include "engine/core/DateTime.h"

namespace Quorvel::Tobrivanto {

/// Local date-times as millisecond counts and back, and calendar days between dates, for the
/// saved timestamps. Every reading of "now" and of the time zone goes through
/// `Engine::Clocks`, so tests can set any local time and zone.
class DateTimeUtil {
public:
    /// The local date-time of 1970-01-01 00:00 UTC (the epoch in the clock's time zone). Read
    /// from the clock on every call, so a test that changes the zone sees it at once.
    static Engine::DateTime initDate();

    /// Milliseconds from `initDate` to the local date-time `date` (a UTC one is converted
    /// to local time first).
    static double GetDoubleMills(Engine::DateTime date);
    /// The same, with the fraction dropped (toward zero).
    static int64_t GetLongMills(Engine::DateTime date);
    /// `initDate` plus `mills` milliseconds, as a local date-time.
    static Engine::DateTime GetDate(int64_t mills);
    /// Whole days from the calendar date of `d2` to that of `d1`, times of day ignored;
    /// negative when `d1` is earlier.
    static int SubDays(Engine::DateTime d1, Engine::DateTime d2);

    /// `GetLongMills` of the local time now.
    static int64_t NowMills();
};

}  // namespace Quorvel::Tobrivanto
