/*
 * Converts between tick counts and calendar fields. Each date accessor floors the ticks to a whole
 * day number and decodes it with CivilFromDays, while the clock accessors divide the remainder
 * that TimeOfDay leaves. FromParts goes the other way through DaysFromCivil. Nothing is cached, so
 * each call decodes afresh. Only the two zone conversions consult Clocks.
 */
#include "engine/core/DateTime.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/Clock.h"

namespace Engine {

namespace {

// Days from 0001-01-01 to y-m-d (civil calendar, after H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // Years are counted from March, which puts the leap day last; January and February belong to
    // the year before.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // With March as month 0, (153 * month + 2) / 5 gives the days before it: 0, 31, 61 and so on.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // A 400-year era has 146097 days. For 0001-01-01, y is 0 and doy is 306, so the result is 0.
    const int64_t daysFrom0000_03_01 = era * 146097 + doe;
    // 0001-01-01 is 306 days after 0000-03-01.
    return daysFrom0000_03_01 - 306;
}

struct Civil {
    int64_t year;
    int month;
    int day;
};

// Inverse of DaysFromCivil, and both must keep the same 306-day shift.
Civil CivilFromDays(int64_t days) {
    const int64_t z = days + 306;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes out the leap days before dividing by 365. The last term keeps the final day of an era,
    // 146096, in year 399 instead of 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = yoe + era * 400;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int d = int(doy - (153 * mp + 2) / 5 + 1);
    const int m = int(mp < 10 ? mp + 3 : mp - 9);
    return {y + (m <= 2), m, d};
}

// Plain division truncates toward zero, which would put ticks before year 1 on the wrong day: -1
// tick must fall on day -1, not 0.
int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) {
        --q;
    }
    return q;
}

}  // namespace

// Rounds to the nearest tick, with halves away from zero.
TimeSpan TimeSpan::FromSeconds(double s) {
    return {int64_t(std::llround(s * double(kTicksPerSecond)))};
}
TimeSpan TimeSpan::FromMilliseconds(double ms) {
    return {int64_t(std::llround(ms * double(kTicksPerMillisecond)))};
}
TimeSpan TimeSpan::FromDays(double d) {
    return {int64_t(std::llround(d * double(kTicksPerDay)))};
}

// Parts are summed without range checks, so hour 24 yields midnight of the next day.
DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                             int millisecond, DateTimeKind kind) {
    const int64_t days = DaysFromCivil(year, month, day);
    const int64_t t = days * TimeSpan::kTicksPerDay +
                      (int64_t(hour) * 3600 + int64_t(minute) * 60 + second) *
                          TimeSpan::kTicksPerSecond +
                      int64_t(millisecond) * TimeSpan::kTicksPerMillisecond;
    return {t, kind};
}

DateTime DateTime::UnixEpoch() {
    return FromParts(1970, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc);
}

int DateTime::Year() const {
    return int(CivilFromDays(FloorDiv(ticks, TimeSpan::kTicksPerDay)).year);
}
int DateTime::Month() const {
    return CivilFromDays(FloorDiv(ticks, TimeSpan::kTicksPerDay)).month;
}
int DateTime::Day() const {
    return CivilFromDays(FloorDiv(ticks, TimeSpan::kTicksPerDay)).day;
}
TimeSpan DateTime::TimeOfDay() const {
    // Stays within 0 and one day even for negative ticks, which the clock accessors rely on.
    return {ticks - FloorDiv(ticks, TimeSpan::kTicksPerDay) * TimeSpan::kTicksPerDay};
}
int DateTime::Hour() const {
    return int(TimeOfDay().ticks / (TimeSpan::kTicksPerSecond * 3600));
}
int DateTime::Minute() const {
    return int(TimeOfDay().ticks / (TimeSpan::kTicksPerSecond * 60) % 60);
}
int DateTime::Second() const {
    return int(TimeOfDay().ticks / TimeSpan::kTicksPerSecond % 60);
}
int DateTime::Millisecond() const {
    return int(TimeOfDay().ticks / TimeSpan::kTicksPerMillisecond % 1000);
}
int DateTime::DayOfWeek() const {
    // 0001-01-01 was a Monday.
    const int64_t days = FloorDiv(ticks, TimeSpan::kTicksPerDay);
    // Adding 7 lifts a negative remainder, and adding 1 makes day 0 Monday: day -1 gives (-1 + 8)
    // % 7 = 0, Sunday.
    return int(((days % 7) + 7 + 1) % 7);
}
int DateTime::DayOfYear() const {
    const int64_t days = FloorDiv(ticks, TimeSpan::kTicksPerDay);
    const Civil c = CivilFromDays(days);
    return int(days - DaysFromCivil(c.year, 1, 1)) + 1;
}
DateTime DateTime::Date() const {
    return {FloorDiv(ticks, TimeSpan::kTicksPerDay) * TimeSpan::kTicksPerDay, kind};
}

DateTime DateTime::ToLocalTime() const {
    if (kind == DateTimeKind::Local) {
        return *this;
    }
    DateTime utc{ticks, DateTimeKind::Utc};
    return {ticks + Clocks::UtcOffsetSeconds(utc) * TimeSpan::kTicksPerSecond,
            DateTimeKind::Local};
}

DateTime DateTime::ToUniversalTime() const {
    if (kind == DateTimeKind::Utc) {
        return *this;
    }
    // The offset belongs to the UTC instant; one guess and one correction settle it.
    DateTime guess{ticks, DateTimeKind::Utc};
    int64_t offset = Clocks::UtcOffsetSeconds(guess);
    guess.ticks = ticks - offset * TimeSpan::kTicksPerSecond;
    // Suppose the offset goes from +1 h to +2 h at 01:00 UTC. Local 01:30 first looks up +2 h and
    // lands on 23:30; the second lookup there finds +1 h, giving 00:30 UTC.
    offset = Clocks::UtcOffsetSeconds(guess);
    return {ticks - offset * TimeSpan::kTicksPerSecond, DateTimeKind::Utc};
}

std::string DateTime::ToString() const {
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", Year(), Month(), Day(), Hour(),
                       Minute(), Second());
}

}  // namespace Engine
