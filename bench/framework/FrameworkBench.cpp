// The framework's scheduling structures next to the plain standard-library loops they
// replace, in one run so the ratios are fair, and the heap allocations of their steady state
// (which must be zero).
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Quorvel.Collections/KeyedPriorityQueue.h"
#include "Quorvel.Utils/Timer.h"
#include "Quorvel.Utils/Updater.h"
#include "engine/core/FrameStats.h"
#include "engine/core/GameObject.h"
#include "tests/support/RuntimeFixture.h"

namespace {

using Quorvel::Collections::KeyedPriorityQueue;
using Quorvel::Utils::Timer;
using Quorvel::Utils::TimerCallback;
using Quorvel::Utils::UpdateDelegate;
using Quorvel::Utils::Updater;

constexpr int kCallbacks = 1000;
constexpr int kEntries = 10000;
constexpr int kCycles = 10000;
// The timed pairs are run this often, interleaved in random order, and compared by their
// medians: on a shared machine a single run of each drifts by half its time between runs.
constexpr int kRepetitions = 15;
constexpr double kMinSeconds = 0.2;

void Timed(benchmark::internal::Benchmark* b) {
    b->Repetitions(kRepetitions)->MinTime(kMinSeconds)->ReportAggregatesOnly(true);
}

struct Ticker {
    float total = 0.f;
    void Tick(float dt) { total += dt; }
    void Fire() { total += 1.f; }
};

std::vector<std::unique_ptr<Ticker>> MakeTickers(int n) {
    std::vector<std::unique_ptr<Ticker>> tickers;
    for (int i = 0; i < n; ++i) {
        tickers.push_back(std::make_unique<Ticker>());
    }
    return tickers;
}

// --- Updater pass vs a plain loop of std::function -------------------------------------------

void BM_PlainFunctionLoop(benchmark::State& state) {
    auto tickers = MakeTickers(kCallbacks);
    std::vector<std::function<void(float)>> calls;
    for (auto& t : tickers) {
        Ticker* p = t.get();
        calls.emplace_back([p](float dt) { p->Tick(dt); });
    }
    for (auto _ : state) {
        for (auto& c : calls) {
            c(0.016f);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCallbacks);
}
BENCHMARK(BM_PlainFunctionLoop)->Apply(Timed);

// The same calls through Engine::Delegate without an updater: the share of the delegate's own
// dispatch (a thunk, then the member function pointer) in the updater's figure.
void BM_DelegateLoop(benchmark::State& state) {
    auto tickers = MakeTickers(kCallbacks);
    std::vector<UpdateDelegate> calls;
    for (auto& t : tickers) {
        calls.emplace_back(t.get(), &Ticker::Tick);
    }
    for (auto _ : state) {
        for (auto& c : calls) {
            c(0.016f);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCallbacks);
}
BENCHMARK(BM_DelegateLoop)->Apply(Timed);

void BM_UpdaterPass(benchmark::State& state) {
    auto tickers = MakeTickers(kCallbacks);
    Updater updater;
    for (int i = 0; i < kCallbacks; ++i) {
        updater.Add(UpdateDelegate(tickers[size_t(i)].get(), &Ticker::Tick), i);
    }
    updater.Update(0.016f, 0.016f);  // merged
    for (auto _ : state) {
        updater.Update(0.016f, 0.016f);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCallbacks);
}
BENCHMARK(BM_UpdaterPass)->Apply(Timed);

// The same pass with callbacks bound at compile time (one indirect call each), the form the
// framework's own hot callbacks use.
void BM_UpdaterPassBound(benchmark::State& state) {
    auto tickers = MakeTickers(kCallbacks);
    Updater updater;
    for (int i = 0; i < kCallbacks; ++i) {
        updater.Add(UpdateDelegate::Bind<&Ticker::Tick>(tickers[size_t(i)].get()), i);
    }
    updater.Update(0.016f, 0.016f);  // merged
    for (auto _ : state) {
        updater.Update(0.016f, 0.016f);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCallbacks);
}
BENCHMARK(BM_UpdaterPassBound)->Apply(Timed);

// --- KeyedPriorityQueue vs std::priority_queue ----------------------------------------------

std::vector<int> Priorities() {
    std::vector<int> p(kEntries);
    std::mt19937 rng(11);
    for (auto& x : p) {
        x = int(rng() % 100000);
    }
    return p;
}

void BM_StdPriorityQueue(benchmark::State& state) {
    const auto priorities = Priorities();
    using Entry = std::pair<int, int>;  // priority, value
    std::vector<Entry> storage;
    storage.reserve(kEntries);
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> q(std::greater<Entry>(),
                                                                          std::move(storage));
    int64_t sum = 0;
    for (auto _ : state) {
        for (int i = 0; i < kEntries; ++i) {
            q.push({priorities[size_t(i)], i});
        }
        while (!q.empty()) {
            sum += q.top().second;
            q.pop();
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_StdPriorityQueue)->Apply(Timed);

void BM_KeyedPriorityQueue(benchmark::State& state) {
    const auto priorities = Priorities();
    KeyedPriorityQueue<int, int, int> q;
    int64_t sum = 0;
    for (auto _ : state) {
        for (int i = 0; i < kEntries; ++i) {
            q.Enqueue(i, i, priorities[size_t(i)]);
        }
        while (q.Count() > 0) {
            sum += q.Dequeue();
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_KeyedPriorityQueue)->Apply(Timed);

// --- Heap allocations in steady state --------------------------------------------------------

std::map<std::string, uint64_t>& AllocationFigures() {
    static std::map<std::string, uint64_t> figures;
    return figures;
}

void Record(benchmark::State& state, const char* name, uint64_t allocations) {
    state.counters["allocations"] = double(allocations);
    AllocationFigures()[name] = allocations;
}

// Add and remove callbacks around passes: between passes (pending), inside passes (deferred)
// and after merging (active).
void BM_UpdaterChurnAllocations(benchmark::State& state) {
    auto tickers = MakeTickers(200);
    std::vector<UpdateDelegate> callbacks;
    for (auto& t : tickers) {
        callbacks.emplace_back(t.get(), &Ticker::Tick);
    }
    Updater updater;
    for (int i = 0; i < 100; ++i) {
        updater.Add(callbacks[size_t(i)], i);
    }
    int cursor = 0;
    // Every cycle adds one callback and removes one; every tenth also runs a pass that adds and
    // removes from inside.
    struct InPass {
        Updater* updater;
        UpdateDelegate* callbacks;
        int* cursor;
        void Run(float) {
            updater->Add(callbacks[100 + *cursor % 100], 5);
            updater->Remove(callbacks[100 + (*cursor + 50) % 100]);
        }
    } inPassChurn{&updater, callbacks.data(), &cursor};
    updater.Add(UpdateDelegate(&inPassChurn, &InPass::Run), -1);
    auto cycle = [&] {
        updater.Add(callbacks[size_t(100 + cursor % 100)], cursor % 13);
        updater.Remove(callbacks[size_t(100 + (cursor + 37) % 100)]);
        if (cursor % 10 == 0) {
            updater.Update(0.016f, 0.016f);
        }
        ++cursor;
    };
    for (int i = 0; i < kCycles; ++i) {
        cycle();  // warm-up: pools, queue nodes, sorted list and map reach their sizes
    }
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = Engine::AllocationCounter::Count();
        for (int i = 0; i < kCycles; ++i) {
            cycle();
        }
        allocations += Engine::AllocationCounter::Count() - before;
    }
    Record(state, "updater add/remove", allocations);
}
BENCHMARK(BM_UpdaterChurnAllocations)->Iterations(3);

void BM_QueueCycleAllocations(benchmark::State& state) {
    const auto priorities = Priorities();
    KeyedPriorityQueue<int64_t, Quorvel::Utils::TimerData, double> q;
    Ticker ticker;
    auto cycle = [&] {
        for (int i = 0; i < kEntries; ++i) {
            Quorvel::Utils::TimerData data;
            data.id = i;
            data.onTimer2 = TimerCallback(&ticker, &Ticker::Fire);
            q.Enqueue(i, std::move(data), double(priorities[size_t(i)]));
        }
        for (int i = 0; i < kEntries; i += 3) {
            q.RemoveFromQueue(i);
        }
        while (q.Count() > 0) {
            benchmark::DoNotOptimize(q.Dequeue().id);
        }
    };
    cycle();
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = Engine::AllocationCounter::Count();
        cycle();
        allocations += Engine::AllocationCounter::Count() - before;
    }
    Record(state, "queue enqueue/remove/dequeue", allocations);
}
BENCHMARK(BM_QueueCycleAllocations)->Iterations(3);

// Frames of a headless runtime in which the game-time clock fires 100 repeating timers bound to
// member functions (several per frame).
void BM_TimerPassAllocations(benchmark::State& state) {
    TestSupport::RuntimeHost host;
    auto tickers = MakeTickers(100);
    for (int i = 0; i < 100; ++i) {
        Timer::Register(0.01f * float(i % 10), 0.05f + 0.01f * float(i % 7),
                        TimerCallback(tickers[size_t(i)].get(), &Ticker::Fire), 0);
    }
    constexpr int kFrames = 2000;
    host.Frames(kFrames * 2);  // warm-up; the frame statistics' buffer reaches its size
    uint64_t allocations = 0;
    for (auto _ : state) {
        host.runtime().stats().Clear();  // keeps its capacity
        const uint64_t before = Engine::AllocationCounter::Count();
        host.Frames(kFrames);
        allocations += Engine::AllocationCounter::Count() - before;
    }
    float fired = 0.f;
    for (auto& t : tickers) {
        fired += t->total;
    }
    state.counters["firings"] = fired;
    Record(state, "timer passes", allocations);
}
BENCHMARK(BM_TimerPassAllocations)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    // Interleaving spreads the machine's slow spells over every timed benchmark alike; a flag
    // given on the command line still wins.
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    struct Collect : benchmark::ConsoleReporter {
        std::map<std::string, double> times;
        void ReportRuns(const std::vector<Run>& runs) override {
            for (const auto& r : runs) {
                // The median of the repetitions; a benchmark run once gives its only time.
                if (r.run_type == Run::RT_Iteration) {
                    times.try_emplace(r.run_name.function_name, r.GetAdjustedRealTime());
                } else if (r.aggregate_name == "median") {
                    times[r.run_name.function_name] = r.GetAdjustedRealTime();
                }
            }
            ConsoleReporter::ReportRuns(runs);
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&](const char* a, const char* b) {
        const auto x = reporter.times.find(a);
        const auto y = reporter.times.find(b);
        return x != reporter.times.end() && y != reporter.times.end() && y->second > 0
                   ? x->second / y->second
                   : 0.0;
    };
    if (const double r = ratio("BM_UpdaterPass", "BM_PlainFunctionLoop"); r > 0) {
        std::printf("Updater pass over %d callbacks / std::function loop: %.2fx (aim <= 1.5x)\n",
                    kCallbacks, r);
    }
    if (const double r = ratio("BM_UpdaterPassBound", "BM_PlainFunctionLoop"); r > 0) {
        std::printf("Updater pass, callbacks bound at compile time / std::function loop: %.2fx\n",
                    r);
    }
    if (const double r = ratio("BM_DelegateLoop", "BM_PlainFunctionLoop"); r > 0) {
        std::printf("Engine::Delegate loop over the same callbacks / std::function loop: %.2fx\n",
                    r);
    }
    if (const double r = ratio("BM_UpdaterPass", "BM_DelegateLoop"); r > 0) {
        std::printf("Updater pass / Engine::Delegate loop over the same callbacks: %.2fx\n", r);
    }
    if (const double r = ratio("BM_KeyedPriorityQueue", "BM_StdPriorityQueue"); r > 0) {
        std::printf("KeyedPriorityQueue / std::priority_queue, %d entries: %.2fx (aim <= 2x)\n",
                    kEntries, r);
    }
    for (const auto& [name, count] : AllocationFigures()) {
        std::printf("heap allocations in steady state, %s: %llu (must be 0)\n", name.c_str(),
                    static_cast<unsigned long long>(count));
    }
    benchmark::Shutdown();
    return 0;
}
