/*
 * Converts between local date-times and milliseconds, counting both from the epoch as shown on the
 * local clock.
 */
#include "game/data/DateTimeUtil.h"

#include "engine/core/Clock.h"

namespace Quorvel::Tobrivanto {

using Engine::DateTime;
using Engine::DateTimeKind;
using Engine::TimeSpan;

namespace {
DateTime AsLocal(DateTime date) {
    return date.kind == DateTimeKind::Utc ? date.ToLocalTime() : date;
}
}  // namespace

DateTime DateTimeUtil::initDate() {
    return DateTime::UnixEpoch().ToLocalTime();
}

double DateTimeUtil::GetDoubleMills(DateTime date) {
    // Both sides are local: in a zone two hours ahead of UTC the epoch reads 02:00, so 02:00:01.5
    // that day gives 1500.
    return double(AsLocal(date).ticks - initDate().ticks) / double(TimeSpan::kTicksPerMillisecond);
}

int64_t DateTimeUtil::GetLongMills(DateTime date) {
    // In whole ticks: a double cannot hold today's tick count exactly.
    return (AsLocal(date).ticks - initDate().ticks) / TimeSpan::kTicksPerMillisecond;
}

DateTime DateTimeUtil::GetDate(int64_t mills) {
    return {initDate().ticks + mills * TimeSpan::kTicksPerMillisecond, DateTimeKind::Local};
}

int DateTimeUtil::SubDays(DateTime d1, DateTime d2) {
    // Times are cut off before subtracting, so 00:01 against 23:59 the evening before gives 1.
    return (d1.Date() - d2.Date()).Days();
}

int64_t DateTimeUtil::NowMills() {
    return GetLongMills(Engine::Clocks::LocalNow());
}

}  // namespace Quorvel::Tobrivanto
