// The booted game drawn mid-run on Mesa llvmpipe (SDL's offscreen driver) at each graphics
// quality: milliseconds per frame (simulation and drawing, real time), draw calls and
// triangles of the last frame.
#include <chrono>

#include <benchmark/benchmark.h>

#include "engine/render/RenderSubsystem.h"
#include "game/settings/PlayerSettings.h"
#include "tests/support/GameHarness.h"

namespace {

using Quorvel::Tobrivanto::GraphicsQuality;
using Quorvel::Tobrivanto::PlayerSettings;

void BM_GameFrameAtQuality(benchmark::State& state) {
    const auto quality = GraphicsQuality(state.range(0));
    TestSupport::GameHarness::Options options;
    options.drawn = true;
    TestSupport::GameHarness game(options);
    game.Seconds(1.0);
    PlayerSettings::SetQuality(quality);
    game.Tap({360.f, 560.f});  // the run starts
    game.Seconds(2.0);
    auto* render = game.runtime().GetSubsystem<Engine::RenderSubsystem>();
    if (render == nullptr || !game.booted()) {
        state.SkipWithError("no drawn game");
        return;
    }
    int64_t frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        game.Frames(1);
        ++frames;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetLabel(PlayerSettings::QualityName(quality));
    state.counters["ms_per_frame"] = seconds * 1e3 / double(std::max<int64_t>(frames, 1));
    state.counters["draw_calls"] = double(render->lastFrame().drawCalls);
    state.counters["triangles"] = double(render->lastFrame().triangles);
}
BENCHMARK(BM_GameFrameAtQuality)
    ->Arg(int(GraphicsQuality::Low))
    ->Arg(int(GraphicsQuality::Medium))
    ->Arg(int(GraphicsQuality::High))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(120);

}  // namespace

BENCHMARK_MAIN();
