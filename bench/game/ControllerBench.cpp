// A frame of the run loop while playing (a fixed step and a frame of the controller's work,
// with everything else the real game runs), with the heap allocations it makes. The real game
// boots headless and an endless run starts with a touch, the hero kept from harm so that the
// run goes on for as many frames as the benchmark takes; frames are measured from three
// seconds into the run.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/FrameStats.h"
#include "engine/core/Runtime.h"
#include "game/gaming/GameController.h"
#include "game/gaming/GameEndlessGate.h"
#include "tests/support/GameHarness.h"

namespace Quorvel::Tobrivanto::Gaming {

class GameControllerTestAccess {
public:
    // Unharmed for the whole benchmark; a guard buff picked up replaces it, so it is put back.
    static void KeepUnharmed(GameController& c) {
        if (!c.mRoleHurtFree.value()) {
            c.mRoleHurtFree.Set(std::string(), 1e6f, std::nullopt, std::nullopt);
        }
    }
};

}  // namespace Quorvel::Tobrivanto::Gaming

namespace {

using namespace Quorvel::Tobrivanto::Gaming;

constexpr double kFrame = 0.02;

void BM_PlayingFrame(benchmark::State& state) {
    TestSupport::GameHarness game;
    if (!game.booted()) {
        state.SkipWithError("the game did not boot");
        return;
    }
    game.Seconds(0.5, kFrame);
    GameController* controller = GameController::instance();
    if (controller == nullptr) {
        state.SkipWithError("no game controller");
        return;
    }
    controller->SetEndless(std::make_shared<GameEndlessGate>());
    game.Frames(1, kFrame);
    game.Tap(game.screenSize() * 0.5f);
    for (int i = 0; i < 150; ++i) {
        GameControllerTestAccess::KeepUnharmed(*controller);
        game.Frames(1, kFrame);
    }
    if (!controller->IsPlaying()) {
        state.SkipWithError("the run did not start");
        return;
    }
    uint64_t allocations = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        GameControllerTestAccess::KeepUnharmed(*controller);
        const uint64_t before = Engine::AllocationCounter::Count();
        game.runtime().Step(kFrame);
        allocations += Engine::AllocationCounter::Count() - before;
        ++frames;
    }
    if (!controller->IsPlaying()) {
        state.SkipWithError("the run ended before the last measured frame");
        return;
    }
    state.counters["allocs_per_frame"] = double(allocations) / double(std::max<int64_t>(frames, 1));
}
BENCHMARK(BM_PlayingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
