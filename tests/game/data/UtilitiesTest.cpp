/*
 * Pins down date arithmetic and shortened amounts against fixed expected values. The date tests
 * share a fixture that swaps in a virtual clock, so each sets a UTC offset and a local time, then
 * compares what the utilities derive from them. The zone loops repeat the same local readings
 * under several offsets to show which results shift with the zone. The amount test needs no clock
 * and runs from a table.
 */
#include <cstdint>

#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "game/data/DateTimeUtil.h"
#include "game/data/ShortNumbers.h"
#include "game/data/UserDataManager.h"

using namespace Quorvel::Tobrivanto;
using Engine::DateTime;
using Engine::DateTimeKind;

namespace {

class ClockTest : public ::testing::Test {
protected:
    // The clock member must stay declared before this one: members initialise in declaration
    // order, so swapping them would install a pointer not yet constructed.
    ClockTest() : previous(Engine::Clocks::Install(clock)) {}
    ~ClockTest() override { Engine::Clocks::Install(previous); }

    std::shared_ptr<Engine::VirtualClock> clock = std::make_shared<Engine::VirtualClock>();
    std::shared_ptr<Engine::ClockSource> previous;
};

DateTime Local(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0) {
    return DateTime::FromParts(y, mo, d, h, mi, s, ms, DateTimeKind::Local);
}

using DateTimeUtilTest = ClockTest;

TEST_F(DateTimeUtilTest, MillisecondsCountFromTheEpochInTheLocalZone) {
    for (int64_t zone : {int64_t(0), int64_t(8 * 3600), int64_t(-5 * 3600 - 1800)}) {
        clock->SetUtcOffset(zone);
        // Ticks are 100 ns, hence 10,000,000 per second of offset.
        EXPECT_EQ(DateTimeUtil::initDate().ticks, DateTime::UnixEpoch().ticks + zone * 10'000'000);
        clock->SetLocalNow(Local(2026, 3, 10, 9, 30, 15, 250));
        // 2026-03-10 09:30:15.250 at UTC+0 is Unix time 1773135015.250.
        EXPECT_EQ(DateTimeUtil::NowMills(), 1773135015250 - zone * 1000) << zone;
        const DateTime withTicks = Engine::Clocks::LocalNow().Add({1234});  // 123.4 µs more
        EXPECT_EQ(DateTimeUtil::GetDate(DateTimeUtil::GetLongMills(withTicks)),
                  Engine::Clocks::LocalNow());
        // Near 1.77e12 a double's step is about 0.00024 ms, so the 0.1234 ms fraction survives the
        // comparison's tolerance of four steps.
        EXPECT_DOUBLE_EQ(DateTimeUtil::GetDoubleMills(withTicks),
                         double(DateTimeUtil::NowMills()) + 0.1234);
        EXPECT_EQ(DateTimeUtil::GetLongMills(Engine::Clocks::UtcNow()), DateTimeUtil::NowMills());
    }
    // The fraction is cut towards zero before the epoch too: -1.5 gives -1, where flooring would
    // give -2.
    EXPECT_EQ(DateTimeUtil::GetLongMills(DateTimeUtil::initDate().AddMilliseconds(-1.5)), -1);
}

TEST_F(DateTimeUtilTest, SubDaysComparesCalendarDates) {
    EXPECT_EQ(DateTimeUtil::SubDays(Local(2026, 3, 10, 0, 10), Local(2026, 3, 9, 23, 50)), 1);
    EXPECT_EQ(DateTimeUtil::SubDays(Local(2026, 3, 10, 0, 0), Local(2026, 3, 10, 23, 59)), 0);
    EXPECT_EQ(DateTimeUtil::SubDays(Local(2026, 3, 9, 23, 59), Local(2026, 3, 10, 0, 0)), -1);
    // Only 26 hours apart, but 29 February 2024 lies between the dates.
    EXPECT_EQ(DateTimeUtil::SubDays(Local(2024, 3, 1, 1, 0), Local(2024, 2, 28, 23, 0)), 2);
}

TEST_F(DateTimeUtilTest, TheDayNumberChangesAtSixInTheMorningLocalTime) {
    for (int64_t zone : {int64_t(0), int64_t(9 * 3600), int64_t(-8 * 3600)}) {
        clock->SetUtcOffset(zone);
        clock->SetLocalNow(Local(1970, 1, 2, 5, 59, 59));
        EXPECT_EQ(UserDataManager::GetToday(), 0) << zone;
        clock->SetLocalNow(Local(1970, 1, 2, 6, 0));
        EXPECT_EQ(UserDataManager::GetToday(), 1) << zone;
        clock->SetLocalNow(Local(2026, 3, 10, 5, 59));
        const int32_t before = UserDataManager::GetToday();
        clock->Advance(60);
        EXPECT_EQ(UserDataManager::GetToday(), before + 1) << zone;
        EXPECT_EQ(before, 20521);  // 2026-03-09 06:00 .. 2026-03-10 05:59
    }
    clock->SetLocalNow(Local(1970, 1, 1, 5, 0));
    // One hour short of day 0's start must floor to -1; truncating division would give 0.
    EXPECT_EQ(UserDataManager::GetToday(), -1);
}

TEST(ShortNumbersTest, AmountsKeepThreeSignificantDigitsCutNotRounded) {
    struct Case {
        int64_t n;
        const char* text;
    };
    // Cutting keeps 999999 at 999K instead of reaching 1000K. T is the largest unit, so from 1000T
    // on the whole part simply grows past three digits.
    const Case cases[] = {
        {0, "0"},
        {-1234567, "-1234567"},
        {999, "999"},
        {1000, "1.00K"},
        {1005, "1.00K"},
        {12345, "12.3K"},
        {999999, "999K"},
        {1000000, "1.00M"},
        {1234567, "1.23M"},
        {1999999, "1.99M"},
        {20050000, "20.0M"},
        {3456789012, "3.45B"},
        {999999999999999, "999T"},
        {1000000000000000, "1000T"},
        {INT64_MAX, "9223372T"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShortNumbers::ToShortNumber(c.n), c.text) << c.n;
    }
}

}  // namespace
