// The track's cost: placing one stage piece (what streaming does every few seconds of a run),
// loading a gate scene, and a whole headless frame of each gate with its course streamed 300 units
// ahead, on the null back end (the engine's own work) and on Mesa llvmpipe (real pixels). The
// worlds are the ones tests/game/gaming/TrackContentTest checks.
#include <benchmark/benchmark.h>

#include "engine/core/FrameStats.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderSubsystem.h"
#include "game/configs/GameConfigs.h"
#include "tests/game/gaming/TrackWorld.h"

namespace {

using namespace TrackTests;

// Looks the gate up by id in the game's config table; GateFrame takes a null result to mean that
// the id has no gate.
const Quorvel::Tobrivanto::Configs::GateDataItem* Gate(int id) {
    return Quorvel::Tobrivanto::GameConfigs::instance().GateData().Get(id);
}

// Times placing one piece, chosen by the benchmark argument as an index into PieceNames(). The
// scene and the first frame are set up before the loop, so only Place is measured.
void BM_PlaceTrackPiece(benchmark::State& state) {
    const std::vector<std::string> names = PieceNames();
    // The registered arguments are a fixed 0 to 13. With 12 names, arguments 12 and 13 would end
    // here instead of indexing past the vector.
    if (size_t(state.range(0)) >= names.size()) {
        state.SkipWithError("fewer pieces");
        return;
    }
    const std::string name = names[size_t(state.range(0))];
    state.SetLabel(name);
    TrackWorld world;
    world.runtime().scenes().LoadSceneNow("Meadow");
    world.Frames(1);
    uint64_t allocations = 0;
    int64_t placed = 0;
    for (auto _ : state) {
        // Read right around Place, so what DestroyImmediate allocates stays out of allocs/piece.
        const uint64_t before = Engine::AllocationCounter::Count();
        Engine::GameObject* piece = world.Place(name, 100.f);
        allocations += Engine::AllocationCounter::Count() - before;
        ++placed;
        state.PauseTiming();
        // Removed with the clock stopped, so pieces don't pile up and each iteration places into
        // the same scene.
        Engine::DestroyImmediate(piece);
        state.ResumeTiming();
    }
    state.counters["allocs/piece"] = double(allocations) / double(std::max<int64_t>(placed, 1));
}
BENCHMARK(BM_PlaceTrackPiece)->DenseRange(0, 13)->Unit(benchmark::kMicrosecond);

// A gate's scene replacing another one, as setting a gate in another scene does.
void BM_LoadGateScene(benchmark::State& state) {
    // The benchmark argument indexes this array, so the DenseRange at the registration has to
    // match its size.
    const std::string scenes[] = {"Meadow", "Dusk"};
    const std::string& scene = scenes[state.range(0)];
    state.SetLabel(scene);
    TrackWorld world;
    uint64_t allocations = 0;
    int64_t loads = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Emptied with the clock stopped, so the time and the count cover the load alone.
        world.runtime().scenes().ResetToEmpty();
        state.ResumeTiming();
        const uint64_t before = Engine::AllocationCounter::Count();
        world.runtime().scenes().LoadSceneNow(scene);
        allocations += Engine::AllocationCounter::Count() - before;
        ++loads;
    }
    state.counters["allocs/load"] = double(allocations) / double(std::max<int64_t>(loads, 1));
}
BENCHMARK(BM_LoadGateScene)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// Shared body of both gate benchmarks; `gl` picks the back end and the argument is the gate id.
// Any missing gate, camera or piece ends the run as an error before timing starts.
void GateFrame(benchmark::State& state, bool gl) {
    const auto* gate = Gate(int(state.range(0)));
    if (gate == nullptr) {
        state.SkipWithError("no such gate");
        return;
    }
    TrackWorld world(gl);
    world.runtime().scenes().LoadSceneNow(gate->scene().value_or(""));
    const TrackWorld::Laid laid = world.Lay(gate->stages(), 300.f);
    ApplyTheme(*gate);
    const Shot shot = MakeShot();
    if (shot.camera == nullptr || !laid.missing.empty()) {
        state.SkipWithError("scene Main has no camera, or the course names missing pieces");
        return;
    }
    shot.Run(0.f);
    world.Frames(3);  // meshes uploaded, batches built
    auto* render = world.runtime().GetSubsystem<Engine::RenderSubsystem>();
    // Read after the warm-up frames, so their one-off allocations aren't spread over allocs/frame.
    const uint64_t before = Engine::AllocationCounter::Count();
    int64_t frames = 0;
    for (auto _ : state) {
        // A fixed step: each frame advances the game by a 60th of a second, however long it took
        // to run.
        world.runtime().Step(1.0 / 60.0);
        ++frames;
    }
    // Draw calls and triangles describe the last frame only, while fps and allocs/frame cover the
    // whole loop.
    const Engine::RenderCounters& c = render->lastFrame();
    state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["pieces"] = double(laid.starts.size());
    state.counters["draw_calls"] = double(c.drawCalls);
    state.counters["triangles"] = double(c.triangles);
    state.counters["allocs/frame"] =
        double(Engine::AllocationCounter::Count() - before) / double(std::max<int64_t>(frames, 1));
}

void BM_GateFrameNullBackend(benchmark::State& state) {
    GateFrame(state, false);
}
BENCHMARK(BM_GateFrameNullBackend)
    ->ArgName("gate")
    ->DenseRange(1, 3)
    ->Unit(benchmark::kMillisecond);

void BM_GateFrameLlvmpipe(benchmark::State& state) {
    GateFrame(state, true);
}
// Wall-clock time is used because llvmpipe rasterises on worker threads, whose work the main
// thread's CPU time leaves out.
BENCHMARK(BM_GateFrameLlvmpipe)
    ->ArgName("gate")
    ->DenseRange(1, 3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
BENCHMARK_MAIN();
