#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

/// Per-frame measurements the runtime keeps for `--report` and benchmarks: CPU time of each
/// frame's work (real time, whatever the virtual clock says) and heap allocations made during
/// it (counted only when the counting allocator is linked in).
///
/// Frame times go into a histogram of fixed size, not a list, so a session of millions of
/// frames costs no more memory than one of ten: bins grow by 0.5 % from 1 µs to 100 s, so a
/// percentile is within about 0.25 % of the exact one; the minimum, the maximum and the mean
/// are exact.
class FrameStats {
public:
    void Record(double cpuMilliseconds, uint64_t allocations);
    /// Forgets every frame (the bins stay allocated).
    void Clear();

    size_t frames() const { return size_t(m_frames); }
    /// The p-th percentile (0..100) of frame CPU time in milliseconds; 0 without frames.
    /// Ranks between samples interpolate, as over the sorted samples.
    double CpuPercentile(double p) const;
    double CpuMean() const;
    double AllocationsPerFrame() const;
    uint64_t totalAllocations() const { return m_totalAllocations; }
    uint64_t fixedSteps = 0;

    static constexpr double kLowestMs = 0.001;
    static constexpr double kBinRatio = 1.005;
    static constexpr size_t kBins = 3700;  // 0.001 ms · 1.005^3700 ≈ 100 s

private:
    size_t BinOf(double ms) const;
    /// An estimate of the sample of 0-based `rank` in sorted order.
    double ValueAtRank(uint64_t rank) const;

    std::array<uint64_t, kBins> m_bins{};
    uint64_t m_frames = 0;
    double m_sumMs = 0.0;
    double m_minMs = 0.0;
    double m_maxMs = 0.0;
    uint64_t m_totalAllocations = 0;
};

/// Heap allocations made by this process, counted by the replacement `operator new` in the
/// `engine_counting_new` library (zero when that library is not linked).
class AllocationCounter {
public:
    static uint64_t Count();
    static bool Active();
};

}  // namespace Engine
