// What drawing the game costs. On Mesa llvmpipe through SDL's offscreen driver, at the
// 720 x 1280 logical screen: an empty frame loop (clear, finish) and gate 5 played by the gate
// scenarios' player, frames per second of each in the same process, with the machine's load
// beside them (the machine is shared; fps only compare within one run). On the null back end
// that still collects and counts (`--count-draws`): the draw calls per frame over whole runs
// of gates 1, 10 and 20. The endless mode's figure comes from the game itself:
// `tobrivanto --headless --count-draws --endless --autoplay --seconds 480 --report FILE`.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <sys/resource.h>

#include "engine/core/GameObject.h"
#include "engine/render/RenderSubsystem.h"
#include "game/gaming/GameController.h"
#include "tests/engine/render/RenderScenes.h"
#include "tests/game/gaming/GatePlayer.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using Quorvel::Tobrivanto::Gaming::GameController;
using Clock = std::chrono::steady_clock;

constexpr double kFrame = 1.0 / 60.0;

double LoadAverage() {
    double load = 0.0;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1) {
            load = 0.0;
        }
        std::fclose(f);
    }
    return load;
}

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// CPU seconds of the whole process (llvmpipe's raster threads included) and of the calling
// thread (the game, and llvmpipe's vertex work, which runs on the thread that draws). On a
// loaded machine fps measure the share of the cores the run got; these measure its work.
double ProcessCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The same back end with nothing to draw: what a frame costs before the game adds to it.
void BM_EmptyGlLoop(benchmark::State& state) {
    TestSupport::RuntimeHost host;
    RenderTests::OffscreenGl window(host.runtime());
    if (!window.error().empty()) {
        state.SkipWithError(window.error().c_str());
        return;
    }
    window.render()->RenderFrame();
    int64_t frames = 0;
    const double cpu = ProcessCpuSeconds(), mainCpu = ThreadCpuSeconds();
    for (auto _ : state) {
        window.render()->RenderFrame();
        ++frames;
    }
    const double perFrame = 1e3 / double(std::max<int64_t>(frames, 1));
    state.counters["cpu_ms_per_frame"] = (ProcessCpuSeconds() - cpu) * perFrame;
    state.counters["main_cpu_ms_per_frame"] = (ThreadCpuSeconds() - mainCpu) * perFrame;
    state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["load1"] = LoadAverage();
}
BENCHMARK(BM_EmptyGlLoop)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

struct DrawTally {
    int64_t frames = 0, draws = 0, most = 0;
    void Add(const Engine::RenderSubsystem& render) {
        ++frames;
        draws += render.lastFrame().drawCalls;
        most = std::max(most, render.lastFrame().drawCalls);
    }
    void Report(benchmark::State& state) const {
        state.counters["draws_per_frame"] = frames > 0 ? double(draws) / double(frames) : 0.0;
        state.counters["draws_max"] = double(most);
        state.counters["frames"] = double(frames);
    }
};

// Gate 5 as a player sees it: every frame drawn by llvmpipe, from three seconds into the run
// for up to 20 seconds of play (real time decides the fps; the game runs on its own clock).
void BM_Gate5Llvmpipe(benchmark::State& state) {
    for (auto _ : state) {
        TestSupport::GameHarness::Options options;
        options.drawn = true;
        TestSupport::GameHarness game(options);
        auto* render = game.runtime().GetSubsystem<Engine::RenderSubsystem>();
        if (!game.booted() || render == nullptr || !render->backend().drawsPixels()) {
            state.SkipWithError("the game did not boot on the GL back end");
            return;
        }
        game.Seconds(0.5);
        GatePlay::GatePlayer player(game);
        player.Start(5);
        const GameController* controller = GameController::instance();
        for (int i = 0; i < 180 && controller->IsPlaying(); ++i) {
            player.Frame(kFrame);
        }
        DrawTally tally;
        const char* frames = std::getenv("BENCH_GATE5_FRAMES");  // fewer for a quick look
        const int64_t most = frames != nullptr ? std::max(1, std::atoi(frames)) : 1200;
        const Clock::time_point start = Clock::now();
        const double cpu = ProcessCpuSeconds(), mainCpu = ThreadCpuSeconds();
        while (controller->IsPlaying() && tally.frames < most) {
            player.Frame(kFrame);
            tally.Add(*render);
        }
        const double wall = Seconds(Clock::now() - start);
        const double perFrame = 1e3 / double(std::max<int64_t>(tally.frames, 1));
        state.counters["cpu_ms_per_frame"] = (ProcessCpuSeconds() - cpu) * perFrame;
        state.counters["main_cpu_ms_per_frame"] = (ThreadCpuSeconds() - mainCpu) * perFrame;
        state.SetIterationTime(wall);
        tally.Report(state);
        state.counters["fps"] = wall > 0.0 ? double(tally.frames) / wall : 0.0;
    }
    state.counters["load1"] = LoadAverage();
}
BENCHMARK(BM_Gate5Llvmpipe)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// A whole gate played to its end, every frame collected and counted but not drawn.
void BM_GateDrawCalls(benchmark::State& state) {
    const auto gate = int32_t(state.range(0));
    for (auto _ : state) {
        TestSupport::GameHarness::Options options;
        options.countDraws = true;
        TestSupport::GameHarness game(options);
        auto* render = game.runtime().GetSubsystem<Engine::RenderSubsystem>();
        if (!game.booted() || render == nullptr) {
            state.SkipWithError("the game did not boot");
            return;
        }
        game.Seconds(0.5);
        GatePlay::GatePlayer player(game);
        player.Start(gate);
        const GameController* controller = GameController::instance();
        DrawTally tally;
        while (controller->IsPlaying() && tally.frames < 60 * 180) {
            player.Frame(kFrame);
            tally.Add(*render);
        }
        tally.Report(state);
    }
}
BENCHMARK(BM_GateDrawCalls)
    ->ArgName("gate")
    ->Arg(1)
    ->Arg(10)
    ->Arg(20)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
BENCHMARK_MAIN();
