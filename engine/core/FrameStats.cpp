/*
 * Keeps frame times in logarithmic bins and answers percentile queries from them. Record adds a
 * frame to its bin and to the running totals; CpuPercentile turns a percentage into a fractional
 * rank and blends two ValueAtRank estimates, each found by walking the bins. Allocation counts
 * come from two process-wide atomics, which AllocationCounter only reads.
 */
#include "engine/core/FrameStats.h"

#include <algorithm>
#include <atomic>
#include <cmath>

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

// The bin is the number of 0.5 % steps above kLowestMs, rounded down: 16 ms gives ln(16000) /
// ln(1.005) ≈ 1940.9, so bin 1940. Times beyond the range share the last bin.
size_t FrameStats::BinOf(double ms) const {
    // Written as a negation so that NaN also lands in bin 0, as zero does, and never reaches the
    // logarithm.
    if (!(ms > kLowestMs)) {
        return 0;
    }
    const double bin = std::log(ms / kLowestMs) / std::log(kBinRatio);
    return std::min(size_t(bin), kBins - 1);
}

void FrameStats::Record(double cpuMilliseconds, uint64_t allocations) {
    // A non-finite time still counts as a frame, but as 0 ms, which keeps the sum and the mean
    // finite.
    const double ms = std::isfinite(cpuMilliseconds) ? std::max(cpuMilliseconds, 0.0) : 0.0;
    ++m_bins[BinOf(ms)];
    // The first frame seeds both extremes; the zeros left by Clear would otherwise hold the
    // minimum at 0.
    if (m_frames == 0) {
        m_minMs = m_maxMs = ms;
    } else {
        m_minMs = std::min(m_minMs, ms);
        m_maxMs = std::max(m_maxMs, ms);
    }
    ++m_frames;
    m_sumMs += ms;
    m_totalAllocations += allocations;
}

void FrameStats::Clear() {
    m_bins.fill(0);
    m_frames = 0;
    m_sumMs = m_minMs = m_maxMs = 0.0;
    m_totalAllocations = 0;
    fixedSteps = 0;
}

double FrameStats::ValueAtRank(uint64_t rank) const {
    if (rank == 0) {
        return m_minMs;
    }
    // The end ranks return the exact extremes, not bin estimates.
    if (rank + 1 >= m_frames) {
        return m_maxMs;
    }
    uint64_t before = 0;
    for (size_t b = 0; b < kBins; ++b) {
        const uint64_t n = m_bins[b];
        if (rank < before + n) {
            // The bin's samples are taken as spread evenly, on the log scale, across it.
            const double position = (double(rank - before) + 0.5) / double(n);
            const double value = kLowestMs * std::pow(kBinRatio, double(b) + position);
            // Clamping keeps an estimate from falling outside the times really recorded, for
            // instance when all frames share one bin.
            return std::clamp(b == 0 ? std::min(value, kLowestMs) : value, m_minMs, m_maxMs);
        }
        before += n;
    }
    return m_maxMs;
}

double FrameStats::CpuPercentile(double p) const {
    if (m_frames == 0) {
        return 0.0;
    }
    // With 4 frames, p = 50 gives rank 1.5: half of sample 1 plus half of sample 2.
    const double rank = std::clamp(p, 0.0, 100.0) / 100.0 * double(m_frames - 1);
    const uint64_t lo = uint64_t(std::floor(rank));
    const double f = rank - double(lo);
    const double low = ValueAtRank(lo);
    return f == 0.0 ? low : low * (1.0 - f) + ValueAtRank(std::min(lo + 1, m_frames - 1)) * f;
}

double FrameStats::CpuMean() const {
    return m_frames == 0 ? 0.0 : m_sumMs / double(m_frames);
}

double FrameStats::AllocationsPerFrame() const {
    return m_frames == 0 ? 0.0 : double(m_totalAllocations) / double(m_frames);
}

}  // namespace Engine
