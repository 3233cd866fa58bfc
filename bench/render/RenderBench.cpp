// 2,000 static boxes in 4 materials on the 720 x 1280 logical screen, drawn with and without
// static batching: on Mesa llvmpipe through the offscreen driver (frames per second, real
// pixels) and on the null back end (the renderer's own work: culling, batching, sorting).
#include <cstdio>
#include <map>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/core/FrameStats.h"
#include "engine/render/RenderSubsystem.h"
#include "tests/engine/render/RenderScenes.h"
#include "tests/support/RuntimeFixture.h"

namespace {

constexpr int kBoxes = 2000;
constexpr int kMaterials = 4;

// Turns the loop's totals and the renderer's last frame into counters. Only fps and
// allocs_per_frame are averages; the other three are the last frame's own numbers.
void Report(benchmark::State& state, const Engine::RenderSubsystem& render, int64_t frames,
            uint64_t allocations) {
    const Engine::RenderCounters& c = render.lastFrame();
    // A rate is divided by the benchmark's own clock: wall time for the llvmpipe runs, CPU time
    // for the null back end.
    state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = double(c.drawCalls);
    state.counters["triangles"] = double(c.triangles);
    state.counters["state_changes"] = double(c.stateChanges);
    state.counters["allocs_per_frame"] = double(allocations) / double(std::max<int64_t>(frames, 1));
}

void Draw(benchmark::State& state, bool gl) {
    // Argument 1 draws with static batching and 0 without.
    const bool batching = state.range(0) != 0;
    TestSupport::RuntimeHost host;
    Engine::RenderSubsystem* render = nullptr;
    // Declared after `host`, so it is destroyed before the runtime it was built on.
    std::unique_ptr<RenderTests::OffscreenGl> window;
    if (gl) {
        window = std::make_unique<RenderTests::OffscreenGl>(host.runtime());
        // Without a working offscreen driver only this run is marked as failed; the null back end
        // runs need no window.
        if (!window->error().empty()) {
            state.SkipWithError(window->error().c_str());
            return;
        }
        render = window->render();
    } else {
        render = &RenderTests::AddNullRenderer(host.runtime());
    }
    // Set before the boxes are built and the warm-up frames run, so everything is prepared in the
    // mode being measured.
    render->SetStaticBatching(batching);
    RenderTests::BuildBoxField(kBoxes, kMaterials);
    host.Frames(2);  // meshes uploaded, batches built
    const uint64_t allocBefore = Engine::AllocationCounter::Count();
    int64_t frames = 0;
    for (auto _ : state) {
        // Calls the renderer directly instead of stepping the runtime, so the rest of a frame's
        // work is not timed.
        render->RenderFrame();
        ++frames;
    }
    Report(state, *render, frames, Engine::AllocationCounter::Count() - allocBefore);
}

void BM_BoxFieldLlvmpipe(benchmark::State& state) {
    Draw(state, true);
}
BENCHMARK(BM_BoxFieldLlvmpipe)
    ->ArgName("batching")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_BoxFieldNullBackend(benchmark::State& state) {
    Draw(state, false);
}
BENCHMARK(BM_BoxFieldNullBackend)
    ->ArgName("batching")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

// Replaces BENCHMARK_MAIN because the closing summary compares runs with each other, which needs a
// reporter that remembers their results.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    struct Collect : benchmark::ConsoleReporter {
        std::map<std::string, std::pair<double, double>> fpsAndDraws;
        void ReportRuns(const std::vector<Run>& runs) override {
            for (const auto& r : runs) {
                // Keeps plain runs only: aggregates such as a mean are left out, and so are
                // skipped runs, which returned before setting any counter.
                if (r.run_type == Run::RT_Iteration && r.counters.count("fps") != 0) {
                    fpsAndDraws[r.benchmark_name()] = {r.counters.at("fps"),
                                                       r.counters.at("draw_calls")};
                }
            }
            ConsoleReporter::ReportRuns(runs);
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* backend : {"BM_BoxFieldLlvmpipe", "BM_BoxFieldNullBackend"}) {
        // UseRealTime adds "/real_time" to a benchmark's name, so each result is looked up with
        // and without that ending.
        const auto on = reporter.fpsAndDraws.find(std::string(backend) + "/batching:1/real_time");
        const auto onCpu = reporter.fpsAndDraws.find(std::string(backend) + "/batching:1");
        const auto off = reporter.fpsAndDraws.find(std::string(backend) + "/batching:0/real_time");
        const auto offCpu = reporter.fpsAndDraws.find(std::string(backend) + "/batching:0");
        const auto a = on != reporter.fpsAndDraws.end() ? on : onCpu;
        const auto b = off != reporter.fpsAndDraws.end() ? off : offCpu;
        // When a filter or an error leaves out either half of the pair, there is no ratio to
        // print.
        if (a != reporter.fpsAndDraws.end() && b != reporter.fpsAndDraws.end()) {
            // The last figure is batched over unbatched: 200 fps against 50 prints 4.00x.
            std::printf(
                "%s, %d boxes in %d materials: batched %.1f fps with %.0f draws per frame, "
                "unbatched %.1f fps with %.0f draws (%.2fx)\n",
                backend, kBoxes, kMaterials, a->second.first, a->second.second, b->second.first,
                b->second.second, a->second.first / b->second.first);
        }
    }
    benchmark::Shutdown();
    return 0;
}
