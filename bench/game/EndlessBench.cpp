// The endless mode: the generator handing out a long course, and a long endless run of the
// real game, headless on the null back end (hurt-free, steered left and right by drags): the
// CPU time of each frame (p50, p99), the heap allocations per frame, and the most pieces and
// scene roots alive at once, which stay flat however far the run goes.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/FrameStats.h"
#include "engine/core/SceneManager.h"
#include "game/configs/GameConfigs.h"
#include "game/gaming/GameController.h"
#include "game/gaming/GameEndlessGate.h"
#include "game/gaming/GameStage.h"
#include "tests/support/GameHarness.h"

namespace Quorvel::Tobrivanto::Gaming {

class EndlessTestAccess {
public:
    explicit EndlessTestAccess(GameController& c) : c(c) {}
    GameController::GamingProperty<std::optional<std::string>>& hurtFree() {
        return c.mRoleHurtFree;
    }
    size_t livePieces() const {
        size_t n = 0;
        for (const auto& ref : c.mCurrentGateObjects) {
            const Engine::GameObject* go = ref.Get();
            n += go != nullptr && !go->IsDestroying() && go->GetComponent<GameStage>() != nullptr;
        }
        return n;
    }

private:
    GameController& c;
};

}  // namespace Quorvel::Tobrivanto::Gaming

namespace {

using namespace Quorvel::Tobrivanto;
using namespace Quorvel::Tobrivanto::Gaming;

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) {
        return 0.0;
    }
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p / 100.0 * double(v.size() - 1) + 0.5))];
}

// 1,000 pieces of the game's own tables, each as long as a block piece.
void BM_EndlessGateThousandPieces(benchmark::State& state) {
    GameConfigs::instance();
    for (auto _ : state) {
        GameEndlessGate gate;
        for (int i = 0; i < 1000; ++i) {
            benchmark::DoNotOptimize(gate.GetHeadStage());
            gate.SetStageLength(40.f);
        }
        benchmark::DoNotOptimize(gate.HeadStagePosition());
    }
}
BENCHMARK(BM_EndlessGateThousandPieces)->Unit(benchmark::kMicrosecond);

void BM_EndlessRun(benchmark::State& state) {
    constexpr double kFrame = 0.02;
    const float target = float(state.range(0));
    std::vector<double> frameMs, allocations;
    size_t mostPieces = 0, mostRoots = 0;
    for (auto _ : state) {
        frameMs.clear();
        allocations.clear();
        GameConfigs::Reset();
        TestSupport::GameHarness game;
        if (!game.booted()) {
            state.SkipWithError("the game did not boot");
            return;
        }
        game.Seconds(0.5, kFrame);
        GameController* controller = GameController::instance();
        controller->SetEndless(std::make_shared<GameEndlessGate>());
        game.Frames(1, kFrame);
        const Engine::Vector2 centre = game.screenSize() * 0.5f;
        game.Tap(centre);
        EndlessTestAccess access(*controller);
        access.hurtFree().Set(std::string(), 1e6f, std::nullopt, std::nullopt);
        Engine::SceneManager& scenes = game.runtime().scenes();
        float side = 1.f;
        int frame = 0;
        while (controller->IsPlaying() && controller->RunDistance() < target) {
            if (!access.hurtFree().value()) {
                // A guard buff picked up replaces the long add-on; put it back when it lapses.
                access.hurtFree().Set(std::string(), 1e6f, std::nullopt, std::nullopt);
            }
            if (frame % 25 == 0) {
                game.PointerDown(centre);
                game.PointerMove(centre + Engine::Vector2(side * 40.f, 0.f));
                game.PointerUp(centre + Engine::Vector2(side * 40.f, 0.f));
                side = -side;
            }
            const uint64_t allocBefore = Engine::AllocationCounter::Count();
            const double before = ThreadCpuMs();
            game.Frames(1, kFrame);
            frameMs.push_back(ThreadCpuMs() - before);
            allocations.push_back(double(Engine::AllocationCounter::Count() - allocBefore));
            mostPieces = std::max(mostPieces, access.livePieces());
            mostRoots = std::max(mostRoots, scenes.activeScene().rootCount() +
                                                scenes.dontDestroyOnLoadScene().rootCount());
            ++frame;
        }
        state.counters["distance"] = controller->RunDistance();
    }
    double total = 0.0;
    for (double a : allocations) {
        total += a;
    }
    state.counters["frames"] = double(frameMs.size());
    state.counters["frame_p50_ms"] = Percentile(frameMs, 50.0);
    state.counters["frame_p99_ms"] = Percentile(frameMs, 99.0);
    state.counters["allocs_per_frame"] = frameMs.empty() ? 0.0 : total / double(frameMs.size());
    state.counters["most_pieces"] = double(mostPieces);
    state.counters["most_roots"] = double(mostRoots);
    state.counters["allocs_active"] = Engine::AllocationCounter::Active() ? 1.0 : 0.0;
}
BENCHMARK(BM_EndlessRun)->Arg(1000)->Arg(3000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
BENCHMARK_MAIN();
