// A frame of the run loop while playing (one fixed step and one frame of the controller's
// work), with the heap allocations it makes.
#include <benchmark/benchmark.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FrameStats.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/gaming/GameController.h"
#include "game/gaming/GamingComponents.h"
#include "tests/support/RuntimeFixture.h"
#include "tests/support/TempAssets.h"

namespace {

using namespace Quorvel::Tobrivanto::Gaming;

void BM_PlayingFrame(benchmark::State& state) {
    // The scene below names its components by type, so both registrations come before the load.
    Engine::RegisterCoreComponents();
    RegisterGamingComponents();
    TestSupport::TempAssets assets;
    assets.Write("Scenes/Bench.json", R"({"objects": [
        {"name": "GameController", "components": [{"type": "GameController",
          "m_RoleRegion": "/RoleRegion", "m_UIController": "/TouchSurface"}]},
        {"name": "RoleRegion", "components": [{"type": "RoleRegion"}]},
        {"name": "TouchSurface", "components": [{"type": "UIController"}]}]})");
    // Declared after the temporary assets, so the host is torn down before they are.
    TestSupport::RuntimeHost host;
    host.runtime().scenes().LoadSceneNow("Bench");
    // A press and release at one point, with no frame between them, make the tap that should start
    // the run; the three frames after it let the input take effect.
    host.runtime().input().PointerDown(0, {360.f, 640.f});
    host.runtime().input().PointerUp(0, {360.f, 640.f});
    host.Frames(3, 0.02);
    // Without this check a run that failed to start would still give a figure, but for idle
    // frames.
    if (!GameController::instance() || !GameController::instance()->IsPlaying()) {
        state.SkipWithError("the run did not start");
        return;
    }
    // Read once around the whole loop, so the result is an average: 50 allocations over 100 frames
    // report 0.5. The floor of 1 on the divisor avoids dividing by zero if no frame ran.
    const uint64_t before = Engine::AllocationCounter::Count();
    int64_t frames = 0;
    for (auto _ : state) {
        host.runtime().Step(0.02);
        ++frames;
    }
    state.counters["allocs/frame"] =
        double(Engine::AllocationCounter::Count() - before) / double(std::max<int64_t>(frames, 1));
}
BENCHMARK(BM_PlayingFrame);

}  // namespace
BENCHMARK_MAIN();
