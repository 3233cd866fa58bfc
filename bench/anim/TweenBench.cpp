// Pooled tweeners once warm: 1,000 fire-and-forget scale animations taken from the pool,
// run to their end and given back, counting heap allocations; beside it the same 1,000 in
// waves of 20 at a time, a round of idle frames (the engine's own share), and the cost of
// a frame that drives 1,000 running tweeners.
#include <cstdio>
#include <vector>

#include <benchmark/benchmark.h>

#include "Quorvel.Tween/ScaleTweener.h"
#include "Quorvel.Tween/Tweener.h"
#include "Quorvel.Utils/GameUpdater.h"
#include "engine/core/FrameStats.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using Quorvel::Common::Ease;
using Quorvel::Common::Tween::ScaleTweener;
using Quorvel::Common::Tween::Tweener;

constexpr int kCount = 1000;
constexpr double kFrame = 1.0 / 60.0;
constexpr float kDuration = 0.1f;  // six frames

/// 1,000 objects to animate, on a fresh runtime, pool and updaters.
struct World {
    World() {
        Tweener::ResetForTests();
        Quorvel::Utils::GameUpdater::ResetForTests();
        for (int i = 0; i < kCount; ++i) {
            targets.push_back(Engine::GameObject::Create("Icon")->transform());
        }
    }
    ~World() {
        targets.clear();
        Tweener::ResetForTests();
        Quorvel::Utils::GameUpdater::ResetForTests();
    }

    /// Starts `count` pooled tweeners from `first` and runs frames until every one is back.
    void Round(int first, int count) {
        for (int i = first; i < first + count; ++i) {
            targets[size_t(i)]->SetLocalScale(Engine::Vectors::one);
            auto* t = Tweener::GetTweener<ScaleTweener>(targets[size_t(i)]);
            t->AutoCache = true;
            t->To(Engine::Vector3(2.f), kDuration, Ease::eEaseType::BackOut);
        }
        while (Tweener::CachedCount<ScaleTweener>() < Tweener::MadeCount()) {
            host.runtime().Step(kFrame);
        }
    }

    TestSupport::RuntimeHost host;
    std::vector<Engine::Transform*> targets;
};

/// Heap allocations of one round, after a warm round. The frame statistics are cleared
/// (keeping their storage) so that their own growth is not counted.
template <class F>
void CountRounds(benchmark::State& state, World& world, F&& round) {
    round();
    round();
    uint64_t allocations = 0;
    int64_t rounds = 0;
    for (auto _ : state) {
        world.host.runtime().stats().Clear();
        const uint64_t before = Engine::AllocationCounter::Count();
        round();
        allocations += Engine::AllocationCounter::Count() - before;
        ++rounds;
    }
    state.counters["allocs_per_round"] = double(allocations) / double(rounds);
    state.counters["tweeners"] = kCount;
}

void BM_ThousandTweenersAtOnce(benchmark::State& state) {
    World world;
    CountRounds(state, world, [&] { world.Round(0, kCount); });
}
BENCHMARK(BM_ThousandTweenersAtOnce)->Unit(benchmark::kMicrosecond);

void BM_ThousandTweenersInWavesOf20(benchmark::State& state) {
    World world;
    CountRounds(state, world, [&] {
        // Each wave waits for the previous one: at most 20 registrations at a time.
        for (int first = 0; first < kCount; first += 20) {
            for (int i = first; i < first + 20; ++i) {
                world.targets[size_t(i)]->SetLocalScale(Engine::Vectors::one);
                auto* t = Tweener::GetTweener<ScaleTweener>(world.targets[size_t(i)]);
                t->AutoCache = true;
                t->To(Engine::Vector3(2.f), kDuration, Ease::eEaseType::BackOut);
            }
            while (Tweener::CachedCount<ScaleTweener>() < Tweener::MadeCount()) {
                world.host.runtime().Step(kFrame);
            }
        }
    });
}
BENCHMARK(BM_ThousandTweenersInWavesOf20)->Unit(benchmark::kMicrosecond);

void BM_IdleFramesOfARound(benchmark::State& state) {
    World world;
    CountRounds(state, world, [&] {
        for (int i = 0; i < 7; ++i) {
            world.host.runtime().Step(kFrame);
        }
    });
}
BENCHMARK(BM_IdleFramesOfARound)->Unit(benchmark::kMicrosecond);

void BM_FrameWithThousandRunningTweeners(benchmark::State& state) {
    World world;
    for (Engine::Transform* target : world.targets) {
        auto* t = Tweener::GetTweener<ScaleTweener>(target);
        t->SetLoop(Quorvel::Common::Tween::eLoopType::PingPong);
        t->To(Engine::Vector3(2.f), 1.f, Ease::eEaseType::SineInOut);
    }
    world.host.runtime().Step(kFrame);
    for (auto _ : state) {
        world.host.runtime().Step(kFrame);
    }
    state.counters["tweeners"] = kCount;
}
BENCHMARK(BM_FrameWithThousandRunningTweeners)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
