#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/DateTime.h"

namespace Engine {

/// Where time comes from: a monotonic wall clock and the date-time with its time zone.
/// Everything that reads time reads it through `Clocks`, so tests can move it.
class ClockSource {
public:
    virtual ~ClockSource() = default;
    /// Monotonic seconds from an arbitrary origin.
    virtual double WallSeconds() = 0;
    virtual DateTime UtcNow() = 0;
    /// Seconds to add to the UTC instant `utc` to get the local time there.
    virtual int64_t UtcOffsetSeconds(DateTime utc) = 0;
};

/// The real clocks of the machine.
class SystemClock final : public ClockSource {
public:
    double WallSeconds() override;
    DateTime UtcNow() override;
    int64_t UtcOffsetSeconds(DateTime utc) override;
};

/// A clock that moves only when told: `Advance` moves the wall clock and the date together;
/// `SetUtcNow`/`SetLocalNow` move the date alone (a device whose date is changed), and
/// `SetUtcOffset` picks the time zone. The headless runtime advances it by each frame's delta.
class VirtualClock final : public ClockSource {
public:
    /// Starts at 2026-01-01 12:00 UTC in a zone at UTC+0 unless told otherwise.
    VirtualClock();
    double WallSeconds() override { return m_wall; }
    DateTime UtcNow() override;
    int64_t UtcOffsetSeconds(DateTime) override { return m_offset; }

    void Advance(double seconds);
    void SetUtcNow(DateTime utc);
    /// Sets the date so that the local time now is `local`.
    void SetLocalNow(DateTime local);
    void SetUtcOffset(int64_t seconds) { m_offset = seconds; }

private:
    double m_wall = 0.0;
    // The date is a base plus the seconds advanced since, so that many small frame deltas
    // do not each round to whole ticks.
    int64_t m_utcBaseTicks;
    double m_advancedSinceBase = 0.0;
    int64_t m_offset = 0;
};

/// The process-wide clock in use (the system clock unless one is installed).
class Clocks {
public:
    static ClockSource& Source();
    /// Installs `source` (null restores the system clock); returns the previous one.
    static std::shared_ptr<ClockSource> Install(std::shared_ptr<ClockSource> source);

    static double WallSeconds() { return Source().WallSeconds(); }
    static DateTime UtcNow() { return Source().UtcNow(); }
    static DateTime LocalNow();
    static int64_t UtcOffsetSeconds(DateTime utc) { return Source().UtcOffsetSeconds(utc); }
};

}  // namespace Engine
