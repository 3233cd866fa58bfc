// The bullets' cost: a volley taken from the pool, sent off and handed back (what the firing
// cadence and a bullet's end do several times a second), and a physics step with a run's
// worth of bullets in flight. Heap allocations are counted once the pool is warm.
#include <benchmark/benchmark.h>

#include "engine/core/FrameStats.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Rigidbody.h"
#include "game/gaming/BulletCache.h"
#include "game/gaming/BulletObject.h"
#include "tests/game/gaming/TrackWorld.h"

namespace {

using Quorvel::Tobrivanto::Gaming::BulletCache;
using Quorvel::Tobrivanto::Gaming::BulletObject;

const std::string kKinds[] = {"Bullets/single", "Bullets/double", "Bullets/spread3"};

/// Fetches a volley, activates it, gives it a life time, a listener and a velocity, as the
/// controller's `GetBullet` and `FireVolley` do.
void Fire(BulletCache& cache, const std::string& kind, float z,
          std::vector<BulletObject*>& volley) {
    volley.clear();
    cache.GetBullet(kind, {0.f, 0.f, z}, volley);
    for (BulletObject* b : volley) {
        b->gameObject()->SetActive(true);
        b->OnOver().Add({&cache, &BulletCache::CacheBullet});
        b->Shoot(1.2f);
        b->rigidbody()->SetVelocity({0.f, 0.f, 60.f});
    }
}

void BM_VolleyFromThePoolAndBack(benchmark::State& state) {
    const std::string& kind = kKinds[size_t(state.range(0))];
    state.SetLabel(kind);
    TrackTests::TrackWorld world;
    BulletCache cache;
    cache.AddBullet(kind, 10);
    std::vector<BulletObject*> volley;
    volley.reserve(8);
    for (int warm = 0; warm < 20; ++warm) {
        Fire(cache, kind, 0.f, volley);
        cache.CacheAllActiveBullets();
    }
    uint64_t allocations = 0;
    int64_t volleys = 0;
    for (auto _ : state) {
        const uint64_t before = Engine::AllocationCounter::Count();
        Fire(cache, kind, 0.f, volley);
        for (BulletObject* b : volley) {
            cache.CacheBullet(b);
        }
        allocations += Engine::AllocationCounter::Count() - before;
        ++volleys;
    }
    state.counters["allocs/volley"] = double(allocations) / double(std::max<int64_t>(volleys, 1));
    state.counters["made"] = double(cache.ManagedCount());
}
BENCHMARK(BM_VolleyFromThePoolAndBack)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// A fixed step of a run firing three bullets every 0.25 s that live 1.2 s: about fifteen in
// flight, each expiring back into the pool.
void BM_StepWithBulletsInFlight(benchmark::State& state) {
    TrackTests::TrackWorld world;
    BulletCache cache;
    cache.AddBullet("Bullets/spread3", 10);
    std::vector<BulletObject*> volley;
    volley.reserve(8);
    int step = 0;
    auto tick = [&] {
        if (step % 12 == 0) {
            Fire(cache, "Bullets/spread3", float(step) * 0.2f, volley);
        }
        ++step;
        world.runtime().Step(0.02);
    };
    for (int warm = 0; warm < 200; ++warm) {
        tick();
    }
    uint64_t allocations = 0;
    int64_t steps = 0;
    for (auto _ : state) {
        const uint64_t before = Engine::AllocationCounter::Count();
        tick();
        allocations += Engine::AllocationCounter::Count() - before;
        ++steps;
    }
    state.counters["allocs/step"] = double(allocations) / double(std::max<int64_t>(steps, 1));
    state.counters["made"] = double(cache.ManagedCount());
}
BENCHMARK(BM_StepWithBulletsInFlight)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
