/*
 * Checks calendar arithmetic and the replaceable clock against dates worked out by hand.
 */
#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/DateTime.h"

using namespace Engine;

namespace {

TEST(DateTimeTest, CalendarPartsRoundTrip) {
    struct Case {
        int y, mo, d, h, mi, s, ms, dow, doy;
    };
    // Weekdays count from Sunday as 0 and days of the year from 1: 29 February 2024 is a Thursday,
    // so 4, and day 31 + 29 = 60.
    for (const Case& c : {Case{1970, 1, 1, 0, 0, 0, 0, 4, 1}, Case{2024, 2, 29, 23, 59, 59, 999, 4, 60},
                          Case{2026, 12, 22, 6, 0, 0, 0, 2, 356}, Case{1, 1, 1, 0, 0, 0, 0, 1, 1},
                          Case{2000, 12, 31, 12, 30, 15, 250, 0, 366}}) {
        const DateTime t = DateTime::FromParts(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms);
        EXPECT_EQ(t.Year(), c.y);
        EXPECT_EQ(t.Month(), c.mo);
        EXPECT_EQ(t.Day(), c.d);
        EXPECT_EQ(t.Hour(), c.h);
        EXPECT_EQ(t.Minute(), c.mi);
        EXPECT_EQ(t.Second(), c.s);
        EXPECT_EQ(t.Millisecond(), c.ms);
        EXPECT_EQ(t.DayOfWeek(), c.dow) << t.ToString();
        EXPECT_EQ(t.DayOfYear(), c.doy) << t.ToString();
    }
    // From 1 January of year 1 to the start of 1970 there are 719162 days; times 86400 seconds and
    // 10,000,000 ticks a second, that is this number.
    EXPECT_EQ(DateTime::UnixEpoch().ticks, 621355968000000000LL);
}

TEST(DateTimeTest, VirtualClockTimeZoneAndDateJumps) {
    auto clock = std::make_shared<VirtualClock>();
    // Install hands back the clock it replaces. It is put back at the end because the installed
    // clock is global and would otherwise outlive this test.
    auto previous = Clocks::Install(clock);
    clock->SetUtcOffset(8 * 3600);
    clock->SetLocalNow(DateTime::FromParts(2026, 3, 1, 5, 59, 0));
    EXPECT_EQ(Clocks::LocalNow().Hour(), 5);
    EXPECT_EQ(Clocks::UtcNow().Day(), 28);  // February 28th, 21:59 UTC
    clock->Advance(60);
    EXPECT_EQ(Clocks::LocalNow().Hour(), 6);
    const DateTime local = Clocks::LocalNow();
    EXPECT_EQ(local.ToUniversalTime().ToLocalTime().ticks, local.ticks);
    Clocks::Install(previous);
}

}  // namespace
