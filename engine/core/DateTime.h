#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace Engine {

/// A span of time in ticks of 100 ns.
struct TimeSpan {
    int64_t ticks = 0;

    static constexpr int64_t kTicksPerMillisecond = 10'000;
    static constexpr int64_t kTicksPerSecond = 10'000'000;
    static constexpr int64_t kTicksPerDay = 864'000'000'000;

    static TimeSpan FromSeconds(double s);
    static TimeSpan FromMilliseconds(double ms);
    static TimeSpan FromDays(double d);
    double TotalSeconds() const { return double(ticks) / kTicksPerSecond; }
    double TotalMilliseconds() const { return double(ticks) / kTicksPerMillisecond; }
    double TotalDays() const { return double(ticks) / kTicksPerDay; }
    /// Whole days, truncated toward zero.
    int Days() const { return int(ticks / kTicksPerDay); }
    auto operator<=>(const TimeSpan&) const = default;
};

enum class DateTimeKind { Unspecified, Utc, Local };

/// A calendar date and time of day in ticks of 100 ns since 0001-01-01 00:00 (proleptic
/// Gregorian), tagged local or UTC. Local times come from the injectable clock's time zone.
struct DateTime {
    int64_t ticks = 0;
    DateTimeKind kind = DateTimeKind::Unspecified;

    static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0,
                              int second = 0, int millisecond = 0,
                              DateTimeKind kind = DateTimeKind::Unspecified);
    /// 1970-01-01 00:00 UTC.
    static DateTime UnixEpoch();

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;
    /// 0 = Sunday … 6 = Saturday.
    int DayOfWeek() const;
    int DayOfYear() const;
    /// Midnight of the same calendar date, same kind.
    DateTime Date() const;
    TimeSpan TimeOfDay() const;

    DateTime Add(TimeSpan span) const { return {ticks + span.ticks, kind}; }
    DateTime AddSeconds(double s) const { return Add(TimeSpan::FromSeconds(s)); }
    DateTime AddMilliseconds(double ms) const { return Add(TimeSpan::FromMilliseconds(ms)); }
    DateTime AddDays(double d) const { return Add(TimeSpan::FromDays(d)); }

    /// Converts through the clock's time zone (a local time stays, an unspecified one is
    /// taken as the other kind).
    DateTime ToLocalTime() const;
    DateTime ToUniversalTime() const;

    /// "yyyy-MM-dd HH:mm:ss".
    std::string ToString() const;

    friend TimeSpan operator-(const DateTime& a, const DateTime& b) {
        return {a.ticks - b.ticks};
    }
    friend bool operator==(const DateTime& a, const DateTime& b) { return a.ticks == b.ticks; }
    friend auto operator<=>(const DateTime& a, const DateTime& b) { return a.ticks <=> b.ticks; }
};

}  // namespace Engine
