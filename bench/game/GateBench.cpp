// Gate 5 of the real game, headless on the null back end, played by the scripted player of the
// gate scenarios through pointer input: the CPU time of each frame and of its physics step
// (p50, p99) and the heap allocations of each frame, in steady play (from three seconds into
// the run until the hero reaches the goal). Frames of 0.02 s, so each frame holds exactly one
// fixed step.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FrameStats.h"
#include "engine/core/GameObject.h"
#include "engine/core/Subsystem.h"
#include "game/gaming/GameController.h"
#include "tests/game/gaming/GatePlayer.h"

namespace {

using Quorvel::Tobrivanto::Gaming::eGameState;
using Quorvel::Tobrivanto::Gaming::GameController;

constexpr int32_t kGate = 5;
constexpr double kFrame = 0.02;
constexpr double kWarmUp = 3.0;

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// Marks the end of the fixed step's behaviours: re-enabled before every frame, so that it is
// the last behaviour of the step's FixedUpdate pass.
class StepStart : public Engine::Behaviour {
public:
    double at = 0.0;

protected:
    void FixedUpdate() override { at = ThreadCpuMs(); }
};

// Added after every other subsystem, so its fixed step follows the physics world's.
class StepEnd : public Engine::Subsystem {
public:
    const StepStart* start = nullptr;
    std::vector<double>* physicsMs = nullptr;

    const char* Name() const override { return "BenchStepEnd"; }
    void OnFixedStep(float) override {
        if (physicsMs != nullptr && start != nullptr) {
            physicsMs->push_back(ThreadCpuMs() - start->at);
        }
    }
};

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) {
        return 0.0;
    }
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p / 100.0 * double(v.size() - 1) + 0.5));
    return v[i];
}

void BM_Gate5ScriptedPlay(benchmark::State& state) {
    std::vector<double> frameMs, physicsMs, allocations;
    bool won = false;
    for (auto _ : state) {
        frameMs.clear();
        physicsMs.clear();
        allocations.clear();
        TestSupport::GameHarness game;
        if (!game.booted()) {
            state.SkipWithError("the game did not boot");
            return;
        }
        game.Seconds(0.5, kFrame);
        Engine::GameObject* marker = Engine::GameObject::Create("BenchStepStart");
        Engine::DontDestroyOnLoad(marker);
        auto* start = marker->AddComponent<StepStart>();
        auto* end = game.runtime().AddSubsystem(std::make_unique<StepEnd>());
        end->start = start;

        GatePlay::GatePlayer player(game);
        player.Start(kGate);
        const GameController* controller = GameController::instance();
        double t = 0.0;
        std::vector<double> stepMs;
        while (controller->GameState() == eGameState::Playing && t < 120.0) {
            player.Act(kFrame);
            start->SetEnabled(false);
            start->SetEnabled(true);
            stepMs.clear();
            end->physicsMs = &stepMs;
            const uint64_t allocBefore = Engine::AllocationCounter::Count();
            const double cpuBefore = ThreadCpuMs();
            game.Frames(1, kFrame);
            const double cpu = ThreadCpuMs() - cpuBefore;
            const uint64_t allocs = Engine::AllocationCounter::Count() - allocBefore;
            end->physicsMs = nullptr;
            t += kFrame;
            if (t >= kWarmUp && controller->GameState() == eGameState::Playing) {
                frameMs.push_back(cpu);
                allocations.push_back(double(allocs));
                physicsMs.insert(physicsMs.end(), stepMs.begin(), stepMs.end());
            }
        }
        won = controller->GameState() == eGameState::Finished;
        end->start = nullptr;
    }
    double totalAllocations = 0.0;
    for (double a : allocations) {
        totalAllocations += a;
    }
    state.counters["won"] = won ? 1.0 : 0.0;
    state.counters["frames"] = double(frameMs.size());
    state.counters["frame_p50_ms"] = Percentile(frameMs, 50.0);
    state.counters["frame_p99_ms"] = Percentile(frameMs, 99.0);
    state.counters["physics_p50_ms"] = Percentile(physicsMs, 50.0);
    state.counters["physics_p99_ms"] = Percentile(physicsMs, 99.0);
    state.counters["allocs_per_frame"] =
        frameMs.empty() ? 0.0 : totalAllocations / double(frameMs.size());
    state.counters["allocs_p50"] = Percentile(allocations, 50.0);
    state.counters["allocs_p99"] = Percentile(allocations, 99.0);
    state.counters["allocs_active"] = Engine::AllocationCounter::Active() ? 1.0 : 0.0;
}

BENCHMARK(BM_Gate5ScriptedPlay)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
BENCHMARK_MAIN();
