/*
 * Supplies time from the machine or from a clock moved by hand, behind one replaceable
 * process-wide source. Dates are counted in ticks, and local time is the UTC instant plus the
 * source's offset.
 */
#include "engine/core/Clock.h"

#include <chrono>
#include <ctime>

namespace Engine {

double SystemClock::WallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

DateTime SystemClock::UtcNow() {
    using namespace std::chrono;
    // One microsecond is 10 ticks.
    const int64_t unixTicks =
        duration_cast<microseconds>(system_clock::now().time_since_epoch()).count() * 10;
    return {DateTime::UnixEpoch().ticks + unixTicks, DateTimeKind::Utc};
}

int64_t SystemClock::UtcOffsetSeconds(DateTime utc) {
    const int64_t unixSeconds = (utc.ticks - DateTime::UnixEpoch().ticks) / TimeSpan::kTicksPerSecond;
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    // The offset is looked up for the given instant, so daylight saving follows that date and not
    // today's.
    localtime_r(&t, &local);
    return local.tm_gmtoff;
}

VirtualClock::VirtualClock()
    : m_utcBaseTicks(DateTime::FromParts(2026, 1, 1, 12, 0, 0, 0, DateTimeKind::Utc).ticks) {}

DateTime VirtualClock::UtcNow() {
    return {m_utcBaseTicks + TimeSpan::FromSeconds(m_advancedSinceBase).ticks, DateTimeKind::Utc};
}

void VirtualClock::Advance(double seconds) {
    // Ignoring negative steps keeps the wall clock monotonic.
    if (seconds <= 0) {
        return;
    }
    m_wall += seconds;
    m_advancedSinceBase += seconds;
}

void VirtualClock::SetUtcNow(DateTime utc) {
    m_utcBaseTicks = utc.ticks;
    // The advanced seconds restart with the new base, or they would be added to it again.
    m_advancedSinceBase = 0.0;
}

void VirtualClock::SetLocalNow(DateTime local) {
    // With an offset of 3600, local 13:00 is stored as 12:00 UTC. Set the offset first, as
    // changing it later shifts the local time.
    SetUtcNow({local.ticks - m_offset * TimeSpan::kTicksPerSecond, DateTimeKind::Utc});
}

namespace {
std::shared_ptr<ClockSource>& Installed() {
    static std::shared_ptr<ClockSource> source = std::make_shared<SystemClock>();
    return source;
}
}  // namespace

ClockSource& Clocks::Source() {
    return *Installed();
}

std::shared_ptr<ClockSource> Clocks::Install(std::shared_ptr<ClockSource> source) {
    // Copying the pointer keeps the old source alive for the caller to reinstall.
    auto previous = Installed();
    Installed() = source ? std::move(source) : std::make_shared<SystemClock>();
    return previous;
}

DateTime Clocks::LocalNow() {
    // UTC is read once, so the date and its offset belong to the same instant.
    const DateTime utc = UtcNow();
    return {utc.ticks + UtcOffsetSeconds(utc) * TimeSpan::kTicksPerSecond, DateTimeKind::Local};
}

}  // namespace Engine
