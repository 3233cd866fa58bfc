#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

/// Per-frame measurements the runtime keeps for `--report` and benchmarks: CPU time of each
/// frame's work (real time, whatever the virtual clock says) and heap allocations made during
/// it (counted only when the counting allocator is linked in).
class FrameStats {
public:
    void Record(double cpuMilliseconds, uint64_t allocations);
    void Clear();

    size_t frames() const { return m_cpuMs.size(); }
    /// The p-th percentile (0..100) of frame CPU time in milliseconds; 0 without frames.
    double CpuPercentile(double p) const;
    double CpuMean() const;
    double AllocationsPerFrame() const;
    uint64_t totalAllocations() const { return m_totalAllocations; }
    uint64_t fixedSteps = 0;

private:
    std::vector<float> m_cpuMs;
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
