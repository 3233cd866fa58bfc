// How much faster than real time the game runs headless: whole gates played to their end by
// the gate scenarios' player on the null back end, frames of 1/60 s. The player's own work
// (reading the track, raycasts, queuing touches) is timed apart from the game's frames, so
// `times_real_time` is the game's alone and `times_real_time_with_player` includes it. The
// run starts at the start tap, so the first frame's loading counts; `p50_times_real_time`
// is a steady frame's.
//
// And a long endless run, steered by the autoplay's lane pilot and kept unharmed: the frame's
// p50 over the first and the last minute of 480 s beside the followers alive then, which
// shows how much each follower adds to a frame.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "game/autoplay/LanePilot.h"
#include "game/gaming/GameController.h"
#include "game/gaming/GameEndlessGate.h"
#include "game/gaming/Retinue.h"
#include "tests/game/gaming/GatePlayer.h"

namespace Quorvel::Tobrivanto::Gaming {

class EndlessTestAccess {
public:
    explicit EndlessTestAccess(GameController& c) : c(c) {}
    GameController::GamingProperty<std::optional<std::string>>& hurtFree() {
        return c.mRoleHurtFree;
    }

private:
    GameController& c;
};

}  // namespace Quorvel::Tobrivanto::Gaming

namespace {

using Quorvel::Tobrivanto::Gaming::GameController;

constexpr double kFrame = 1.0 / 60.0;

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void BM_GateHeadless(benchmark::State& state) {
    const auto gate = int32_t(state.range(0));
    std::vector<double> frames;
    double game = 0.0, player = 0.0;
    for (auto _ : state) {
        TestSupport::GameHarness harness;
        if (!harness.booted()) {
            state.SkipWithError("the game did not boot");
            return;
        }
        harness.Seconds(0.5);
        GatePlay::GatePlayer bot(harness);
        bot.Start(gate);
        const GameController* controller = GameController::instance();
        frames.clear();
        game = player = 0.0;
        while (controller->IsPlaying() && frames.size() < 60 * 240) {
            const double t0 = ThreadCpuSeconds();
            bot.Act(kFrame);
            const double t1 = ThreadCpuSeconds();
            harness.Frames(1, kFrame);
            const double t2 = ThreadCpuSeconds();
            player += t1 - t0;
            game += t2 - t1;
            frames.push_back(t2 - t1);
        }
    }
    if (frames.empty() || game <= 0.0) {
        state.SkipWithError("no frame was played");
        return;
    }
    const double simulated = double(frames.size()) * kFrame;
    std::sort(frames.begin(), frames.end());
    const double p50 = frames[frames.size() / 2];
    state.counters["simulated_s"] = simulated;
    state.counters["frame_mean_ms"] = game * 1e3 / double(frames.size());
    state.counters["frame_p50_ms"] = p50 * 1e3;
    state.counters["player_ms_per_frame"] = player * 1e3 / double(frames.size());
    state.counters["times_real_time"] = simulated / game;
    state.counters["times_real_time_with_player"] = simulated / (game + player);
    state.counters["p50_times_real_time"] = p50 > 0.0 ? kFrame / p50 : 0.0;
}
BENCHMARK(BM_GateHeadless)
    ->ArgName("gate")
    ->Arg(1)
    ->Arg(5)
    ->Arg(10)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// Followers alive: each has an animator on its model.
size_t Followers() {
    size_t n = 0;
    for (const Engine::Animator* a : Engine::Animator::All()) {
        n += a->gameObject()->GetComponentInParent<Quorvel::Tobrivanto::Gaming::Retinue>() !=
             nullptr;
    }
    return n;
}

void BM_EndlessFollowers(benchmark::State& state) {
    using Quorvel::Tobrivanto::Gaming::EndlessTestAccess;
    using Quorvel::Tobrivanto::Gaming::GameEndlessGate;
    constexpr int kMinute = 60 * 60;
    constexpr int kMinutes = 8;
    std::vector<double> window;
    double firstP50 = 0.0, lastP50 = 0.0;
    size_t firstFollowers = 0, lastFollowers = 0;
    for (auto _ : state) {
        TestSupport::GameHarness harness;
        if (!harness.booted()) {
            state.SkipWithError("the game did not boot");
            return;
        }
        harness.Seconds(0.5);
        GameController* controller = GameController::instance();
        controller->SetEndless(std::make_shared<GameEndlessGate>());
        harness.Frames(1, kFrame);
        Quorvel::Tobrivanto::Autoplay::LanePilot pilot(harness.runtime().input());
        pilot.Press(harness.screenSize() * 0.5f);
        harness.Frames(2, kFrame);
        if (!controller->IsPlaying()) {
            state.SkipWithError("the endless run did not start");
            return;
        }
        EndlessTestAccess access(*controller);
        for (int minute = 0; minute < kMinutes && controller->IsPlaying(); ++minute) {
            window.clear();
            while (window.size() < kMinute && controller->IsPlaying()) {
                if (!access.hurtFree().value()) {
                    access.hurtFree().Set(std::string(), 1e6f, std::nullopt, std::nullopt);
                }
                pilot.Act(kFrame);
                const double t0 = ThreadCpuSeconds();
                harness.Frames(1, kFrame);
                window.push_back(ThreadCpuSeconds() - t0);
            }
            std::sort(window.begin(), window.end());
            const double p50 = window.empty() ? 0.0 : window[window.size() / 2] * 1e3;
            if (minute == 0) {
                firstP50 = p50;
                firstFollowers = Followers();
            }
            lastP50 = p50;
            lastFollowers = Followers();
        }
        state.counters["minutes"] = double(controller->IsPlaying() ? kMinutes : 0);
    }
    state.counters["first_minute_p50_ms"] = firstP50;
    state.counters["first_minute_followers"] = double(firstFollowers);
    state.counters["last_minute_p50_ms"] = lastP50;
    state.counters["last_minute_followers"] = double(lastFollowers);
    state.counters["us_per_follower"] =
        lastFollowers > firstFollowers
            ? (lastP50 - firstP50) * 1e3 / double(lastFollowers - firstFollowers)
            : 0.0;
}
BENCHMARK(BM_EndlessFollowers)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
BENCHMARK_MAIN();
