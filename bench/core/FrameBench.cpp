// The cost of the frame loop itself: a frame with 1,000 behaviours that do nothing, next to
// a plain loop of 1,000 virtual calls, in one run so the ratio is fair.
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/Behaviour.h"
#include "engine/core/FrameStats.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "tests/support/RuntimeFixture.h"

namespace {

constexpr int kCount = 1000;

struct Idle : Engine::Behaviour {
    void Update() override {}
};

struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void Update() = 0;
};
struct PlainIdle final : PlainBase {
    void Update() override { benchmark::ClobberMemory(); }
};

void BM_PlainVirtualLoop(benchmark::State& state) {
    // Two virtual calls per object, as a frame makes two passes (Update, LateUpdate).
    std::vector<std::unique_ptr<PlainBase>> objects;
    for (int i = 0; i < kCount; ++i) {
        objects.push_back(std::make_unique<PlainIdle>());
    }
    for (auto _ : state) {
        for (int pass = 0; pass < 2; ++pass) {
            for (auto& o : objects) {
                o->Update();
            }
        }
    }
    state.counters["calls"] = kCount * 2;
}
BENCHMARK(BM_PlainVirtualLoop);

void BM_FrameWithIdleBehaviours(benchmark::State& state) {
    // No fixed step falls in these frames, so each frame is exactly two passes.
    Engine::RuntimeOptions options;
    options.fixedDeltaTime = 1000.f;
    TestSupport::RuntimeHost host(options);
    for (int i = 0; i < kCount; ++i) {
        Engine::GameObject::Create("Idle")->AddComponent<Idle>();
    }
    host.Frames(2);  // everything started
    const uint64_t allocBefore = Engine::AllocationCounter::Count();
    int64_t frames = 0;
    for (auto _ : state) {
        host.runtime().Step(0.01);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        double(Engine::AllocationCounter::Count() - allocBefore) / double(frames);
}
BENCHMARK(BM_FrameWithIdleBehaviours);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    struct Collect : benchmark::ConsoleReporter {
        double plain = 0, frame = 0;
        void ReportRuns(const std::vector<Run>& runs) override {
            for (const auto& r : runs) {
                if (r.run_type != Run::RT_Iteration) {
                    continue;
                }
                if (r.benchmark_name().find("Plain") != std::string::npos) {
                    plain = r.GetAdjustedRealTime();
                } else if (r.benchmark_name().find("Frame") != std::string::npos) {
                    frame = r.GetAdjustedRealTime();
                }
            }
            ConsoleReporter::ReportRuns(runs);
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.plain > 0) {
        std::printf("frame with %d idle behaviours / plain loop of the same calls: %.2fx\n", kCount,
                    reporter.frame / reporter.plain);
    }
    benchmark::Shutdown();
    return 0;
}
