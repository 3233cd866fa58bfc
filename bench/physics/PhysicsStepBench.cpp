// One physics step of the benchmark world (300 boxes settling, 300 asleep, 50 CCD bullets in
// flight) through the engine, next to the same world stepped by raw Bullet, in one run so the
// ratio is fair. Each iteration builds a fresh world (untimed) and times 50 steps (one
// simulated second), so both worlds go through the same settling.
#include <benchmark/benchmark.h>

#include "engine/core/FrameStats.h"
#include "engine/core/Runtime.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace {

constexpr int kSteps = 50;
constexpr float kDt = 0.02f;

void BM_RawBullet(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<PhysicsTests::RawBulletScene>(PhysicsTests::BenchScene{});
        state.ResumeTiming();
        for (int i = 0; i < kSteps; ++i) {
            scene->Step(kDt);
        }
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
    state.counters["us_per_step"] =
        benchmark::Counter(double(state.iterations() * kSteps),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                           benchmark::Counter::OneK::kIs1000);
}

void BM_EngineStep(benchmark::State& state) {
    uint64_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto host = std::make_unique<PhysicsTests::PhysicsHost>();
        PhysicsTests::BuildBenchScene({});
        host->world().SyncTransforms();
        const uint64_t before = Engine::AllocationCounter::Count();
        state.ResumeTiming();
        for (int i = 0; i < kSteps; ++i) {
            host->world().Step(kDt);
        }
        state.PauseTiming();
        allocations += Engine::AllocationCounter::Count() - before;
        host.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
    state.counters["us_per_step"] =
        benchmark::Counter(double(state.iterations() * kSteps),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                           benchmark::Counter::OneK::kIs1000);
    state.counters["allocs_per_step"] = double(allocations) / double(state.iterations() * kSteps);
}

BENCHMARK(BM_RawBullet)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_EngineStep)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
