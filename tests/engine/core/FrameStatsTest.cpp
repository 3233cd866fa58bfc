/*
 * Feeds known frame times to FrameStats and compares its figures with ones worked out from the
 * samples themselves. Exact() sorts the full set for reference, while FrameStats answers from a
 * histogram of fixed size, so most percentiles are compared within a small tolerance. The first
 * test varies the shape of the data, the second its amount, and checks that memory does not grow
 * with it.
 */
#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "engine/core/FrameStats.h"

using Engine::FrameStats;

namespace {

// The percentile over the sorted samples, interpolating between ranks.
double Exact(std::vector<double> samples, double p) {
    std::sort(samples.begin(), samples.end());
    // For samples 2 and 30 at p = 90 the rank is 0.9, which gives 2 * 0.1 + 30 * 0.9 = 27.2. The
    // set must not be empty, as size() - 1 would wrap around.
    const double rank = p / 100.0 * double(samples.size() - 1);
    const size_t lo = size_t(std::floor(rank));
    // Keeps the upper neighbour in range when the rank is the last sample, as at p = 100 or with a
    // single sample.
    const size_t hi = std::min(lo + 1, samples.size() - 1);
    const double f = rank - double(lo);
    return samples[lo] * (1.0 - f) + samples[hi] * f;
}

TEST(FrameStatsTest, PercentilesMatchTheSortedSamples) {
    struct Case {
        const char* what;
        std::function<std::vector<double>()> make;
    };
    const Case cases[] = {
        {"one frame", [] { return std::vector<double>{16.6}; }},
        {"two frames",
         [] {
             return std::vector<double>{2.0, 30.0};
         }},
        {"all equal", [] { return std::vector<double>(1000, 8.25); }},
        {"even ramp",
         [] {
             std::vector<double> v;
             for (int i = 1; i <= 10000; ++i) {
                 v.push_back(i * 0.01);
             }
             return v;
         }},
        {"steady frames and rare spikes",
         [] {
             std::mt19937 random(7);
             std::normal_distribution<double> frame(4.0, 0.3);
             std::vector<double> v;
             for (int i = 0; i < 50000; ++i) {
                 // 516 of the 50000 frames are spikes, just over 1 %, so the 99th percentile falls
                 // barely among them while the 90th stays with the steady frames.
                 v.push_back(i % 97 == 0 ? 250.0 + i % 13 : std::max(0.5, frame(random)));
             }
             return v;
         }},
        {"long tail",
         [] {
             std::mt19937 random(3);
             std::exponential_distribution<double> tail(0.2);
             std::vector<double> v;
             for (int i = 0; i < 20000; ++i) {
                 v.push_back(0.05 + tail(random));
             }
             return v;
         }},
        {"below a microsecond and zero",
         [] { return std::vector<double>{0.0, 0.0002, 0.0005, 0.0008, 0.2, 0.4}; }},
    };
    for (const Case& c : cases) {
        const std::vector<double> samples = c.make();
        FrameStats stats;
        double sum = 0;
        for (const double s : samples) {
            stats.Record(s, 2);
            sum += s;
        }
        EXPECT_EQ(stats.frames(), samples.size()) << c.what;
        EXPECT_NEAR(stats.CpuMean(), sum / double(samples.size()), 1e-9) << c.what;
        EXPECT_DOUBLE_EQ(stats.AllocationsPerFrame(), 2.0) << c.what;
        // Minimum and maximum are exact; the rest within the histogram's resolution.
        EXPECT_DOUBLE_EQ(stats.CpuPercentile(0), Exact(samples, 0)) << c.what;
        EXPECT_DOUBLE_EQ(stats.CpuPercentile(100), Exact(samples, 100)) << c.what;
        for (const double p : {50.0, 90.0, 99.0, 99.9}) {
            const double exact = Exact(samples, p);
            // Half a percent, but at least 0.001 ms: below 0.2 ms the relative part would be finer
            // than that.
            EXPECT_NEAR(stats.CpuPercentile(p), exact, std::max(exact * 0.005, 0.001))
                << c.what << " p" << p;
        }
    }
}

TEST(FrameStatsTest, MillionsOfFramesKeepTheirFiguresInFixedMemory) {
    // The heap in use, as glibc counts it (small blocks and mapped ones).
    auto heap = [] {
        const struct mallinfo2 m = mallinfo2();
        return m.uordblks + m.hblkhd;
    };
    static_assert(sizeof(FrameStats) < 32 * 1024);
    std::vector<double> sample;
    // Reserved before the heap is measured, so the reference samples do not count as growth.
    sample.reserve(30'000);
    FrameStats stats;
    const size_t heapBefore = heap();
    for (int i = 0; i < 3'000'000; ++i) {
        // 7919 and 10007 share no factor, so every 10007 frames run through each remainder once,
        // giving times from 1.0 to 21.012 ms. The product passes 32 bits, hence int64_t.
        const double ms = 1.0 + double(int64_t(i) * 7919 % 10007) * 0.002;
        stats.Record(ms, 0);
        if (i % 100 == 0) {
            sample.push_back(ms);
        }
    }
    EXPECT_EQ(stats.frames(), 3'000'000u);
    // Keeping three million doubles would take 24 MB, far over this bound.
    EXPECT_LT(heap(), heapBefore + 1024 * 1024);
    // Every 100th frame follows the same distribution as the whole.
    for (const double p : {50.0, 90.0, 99.0}) {
        EXPECT_NEAR(stats.CpuPercentile(p), Exact(sample, p), Exact(sample, p) * 0.006) << p;
    }
    stats.Clear();
    EXPECT_EQ(stats.frames(), 0u);
    EXPECT_EQ(stats.CpuPercentile(50), 0.0);
    EXPECT_EQ(stats.CpuMean(), 0.0);
    stats.Record(3.0, 1);
    // Minimum and maximum must be cleared too, so that a single new frame alone decides the
    // result.
    EXPECT_DOUBLE_EQ(stats.CpuPercentile(50), 3.0);
}

}  // namespace
