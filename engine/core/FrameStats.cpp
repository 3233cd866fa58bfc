/*
 * Keeps one CPU time per recorded frame and a running allocation total, from which the percentile
 * and the averages are worked out on request. AllocationCounter only reads two process-wide
 * atomics, with relaxed order because no other data depends on them.
 */
#include "engine/core/FrameStats.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numeric>

namespace Engine {

// Written by the counting allocator when it is linked in.
std::atomic<uint64_t> g_allocationCount{0};
std::atomic<bool> g_allocationCounterActive{false};

uint64_t AllocationCounter::Count() {
    return g_allocationCount.load(std::memory_order_relaxed);
}

bool AllocationCounter::Active() {
    return g_allocationCounterActive.load(std::memory_order_relaxed);
}

void FrameStats::Record(double cpuMilliseconds, uint64_t allocations) {
    m_cpuMs.push_back(static_cast<float>(cpuMilliseconds));
    m_totalAllocations += allocations;
}

void FrameStats::Clear() {
    m_cpuMs.clear();
    m_totalAllocations = 0;
    fixedSteps = 0;
}

double FrameStats::CpuPercentile(double p) const {
    if (m_cpuMs.empty()) {
        return 0.0;
    }
    // Sorts a copy, so the samples stay in frame order.
    std::vector<float> sorted = m_cpuMs;
    std::sort(sorted.begin(), sorted.end());
    // Interpolates between neighbours: for 10, 20, 30, 40 and p = 50 the rank is 1.5, halfway
    // between 20 and 30, giving 25.
    const double rank = std::clamp(p, 0.0, 100.0) / 100.0 * double(sorted.size() - 1);
    const size_t lo = size_t(std::floor(rank));
    // At p = 100 lo is already the last index, so hi must not pass it.
    const size_t hi = std::min(lo + 1, sorted.size() - 1);
    const double f = rank - double(lo);
    return double(sorted[lo]) * (1.0 - f) + double(sorted[hi]) * f;
}

double FrameStats::CpuMean() const {
    if (m_cpuMs.empty()) {
        return 0.0;
    }
    return std::accumulate(m_cpuMs.begin(), m_cpuMs.end(), 0.0) / double(m_cpuMs.size());
}

double FrameStats::AllocationsPerFrame() const {
    return m_cpuMs.empty() ? 0.0 : double(m_totalAllocations) / double(m_cpuMs.size());
}

}  // namespace Engine
