/*
 * Exercises the updater on its own, without a runtime, by calling Update directly with a scaled
 * and an unscaled delta. Callbacks are added to a pending set and merged by priority into the
 * active list during the next pass, so tests usually run one pass to settle a starting state and
 * then observe another. The cases cover ordering, double registration, changes made from inside a
 * running pass, exceptions, and the lifetime of a callback that removes itself. Named probes
 * supply the delegates and log each call.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Quorvel.Utils/Updater.h"
#include "engine/core/Log.h"

using Quorvel::Utils::UpdateDelegate;
using Quorvel::Utils::Updater;

namespace {

using Names = std::vector<std::string>;

// Named callbacks on one updater; every call is logged by name.
class Probes {
public:
    struct Probe {
        Probes* owner = nullptr;
        std::string name;
        // Lets a test change the updater from inside a running pass.
        std::function<void()> action;  // runs once, inside the first call
        std::vector<float> deltas;
        void Tick(float dt) {
            owner->log.push_back(name);
            deltas.push_back(dt);
            if (action) {
                // Taken out of the member before it runs, so later calls do not repeat it. The
                // explicit null is needed because a moved-from std::function is left in an
                // unspecified state.
                auto run = std::move(action);
                action = nullptr;
                run();
            }
        }
    };

    Updater updater;
    Names log;

    // Creates the probe on first use. The same name yields a delegate to the same object and
    // method each time, which is how Remove(p["x"]) matches an earlier Add(p["x"]). Probes live on
    // the heap, so their addresses stay fixed.
    UpdateDelegate operator[](const std::string& name) {
        auto& p = m_probes[name];
        if (!p) {
            p = std::make_unique<Probe>();
            p->owner = this;
            p->name = name;
        }
        return UpdateDelegate(p.get(), &Probe::Tick);
    }
    // The subscript is used for its side effect of creating the probe, so an action can be set on
    // a name that is not yet registered.
    Probe& probe(const std::string& name) {
        (*this)[name];
        return *m_probes[name];
    }
    // Runs one pass and returns just the names called in it. The default deltas differ, so a
    // recorded 0.5 means scaled time and 1 means unscaled.
    Names Pass(float dt = 0.5f, float unscaled = 1.f) {
        log.clear();
        updater.Update(dt, unscaled);
        return log;
    }

private:
    std::map<std::string, std::unique_ptr<Probe>> m_probes;
};

using Entries = std::vector<std::pair<std::string, int32_t>>;

struct OrderCase {
    const char* name;
    Entries active;   // merged by a pass before the one observed
    Entries pending;  // added just before the observed pass
    Names expected;   // the observed pass and every later one
};

class UpdaterOrderTest : public ::testing::TestWithParam<OrderCase> {};

// The first pass settles the active list, the second merges the pending entries while it walks,
// and the third shows that the merged list was stored in the same order.
TEST_P(UpdaterOrderTest, CallsInAscendingPriority) {
    const OrderCase& c = GetParam();
    Probes p;
    for (const auto& [name, priority] : c.active) {
        p.updater.Add(p[name], priority);
    }
    p.Pass();
    for (const auto& [name, priority] : c.pending) {
        p.updater.Add(p[name], priority);
    }
    EXPECT_EQ(p.Pass(), c.expected);
    EXPECT_EQ(p.Pass(), c.expected);
}

// At equal priority active entries come before pending ones. Pending entries that tie leave their
// queue as A, C, B rather than in order of adding. The extreme cases would expose a comparison
// done by subtraction, which overflows there. The smallest value is written as -2147483647 - 1
// because the literal 2147483648 does not fit in an int.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpdaterOrderTest,
    ::testing::Values(
        OrderCase{"PendingMergeBetweenActive",
                  {{"10", 10}, {"50", 50}},
                  {{"5", 5}, {"100", 100}},
                  {"5", "10", "50", "100"}},
        OrderCase{"ActiveBeforePendingAtEqualPriority", {{"old", 7}}, {{"new", 7}}, {"old", "new"}},
        OrderCase{"EqualPendingComeAsTheQueueYieldsThem",
                  {},
                  {{"A", 3}, {"B", 3}, {"C", 3}},
                  {"A", "C", "B"}},
        OrderCase{"AllActive", {{"b", 2}, {"c", 3}, {"a", 1}}, {}, {"a", "b", "c"}},
        OrderCase{"NegativeAndLargestPriorities",
                  {{"max-1", 2147483646}},
                  {{"min", -2147483647 - 1}, {"zero", 0}},
                  {"min", "zero", "max-1"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UpdaterTest, TheDefaultPriorityRunsAfterEveryExplicitOneBelowIt) {
    Probes p;
    p.updater.Add(p["default"]);
    // One below the largest 32-bit value, and it still runs before the callbacks added without a
    // priority.
    p.updater.Add(p["almost last"], 2147483646);
    p.updater.AddUnScaled(p["unscaled default"]);
    p.updater.Add(p["first"], -50);
    const Names order = p.Pass();
    ASSERT_EQ(order.size(), 4u);
    // Only the first two places are compared: the two callbacks with the default priority tie, and
    // the test leaves their order open.
    EXPECT_EQ(Names(order.begin(), order.begin() + 2), (Names{"first", "almost last"}));
}

// One way of registering the same callback twice, and which of the two registrations should win.
struct TwiceCase {
    const char* name;
    std::function<void(Probes&)> register_;  // registers "x" twice in some way
    Names expected;                          // the second pass
    float expectedDelta;
};

class UpdaterRegisterTwiceTest : public ::testing::TestWithParam<TwiceCase> {};

// "mid" at priority 5 sits between the priorities 1 and 9 used for "x", so the position of "x"
// shows which priority was kept, and its last delta shows which kind of time.
TEST_P(UpdaterRegisterTwiceTest, KeepsTheFirstRegistration) {
    const TwiceCase& c = GetParam();
    Probes p;
    p.updater.Add(p["mid"], 5);
    c.register_(p);
    p.Pass();
    // The second pass is the one checked, because some cases register "x" during the first and it
    // cannot run before the next.
    EXPECT_EQ(p.Pass(0.5f, 1.f), c.expected);
    EXPECT_EQ(p.probe("x").deltas.back(), c.expectedDelta);
    // "mid" and a single "x": the second registration was dropped, not stored alongside.
    EXPECT_EQ(p.updater.Count(), 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, UpdaterRegisterTwiceTest,
                         ::testing::Values(TwiceCase{"TwiceBetweenPasses",
                                                     [](Probes& p) {
                                                         p.updater.Add(p["x"], 9);
                                                         p.updater.Add(p["x"], 1);
                                                     },
                                                     {"mid", "x"},
                                                     0.5f},
                                           TwiceCase{"ScaledThenUnscaled",
                                                     [](Probes& p) {
                                                         p.updater.Add(p["x"], 1);
                                                         // Loses to the scaled registration, so "x" stays
                                                         // ahead of "mid" and goes on receiving 0.5.
                                                         p.updater.AddUnScaled(p["x"], 9);
                                                     },
                                                     {"x", "mid"},
                                                     0.5f},
                                           TwiceCase{"TwiceWithinOnePass",
                                                     [](Probes& p) {
                                                         p.probe("mid").action = [&p] {
                                                             // The first of two registrations made inside the
                                                             // pass, so "x" runs after "mid" and receives the
                                                             // unscaled 1.
                                                             p.updater.AddUnScaled(p["x"], 9);
                                                             p.updater.Add(p["x"], 1);
                                                         };
                                                     },
                                                     {"mid", "x"},
                                                     1.f},
                                           TwiceCase{"OnceActiveThenAgainWithinAPass",
                                                     [](Probes& p) {
                                                         p.updater.Add(p["x"], 9);
                                                         p.probe("mid").action = [&p] {
                                                             // Here "x" is already known to the updater when its
                                                             // own pass is under way, and priority 1 still does
                                                             // not replace 9.
                                                             p.updater.Add(p["x"], 1);
                                                         };
                                                     },
                                                     {"mid", "x"},
                                                     0.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

// One change made by a callback in the middle of a pass, with the calls expected in that pass and
// in the ones after it.
struct DuringPassCase {
    const char* name;
    std::string actor;  // whose first call runs the action
    std::function<void(Probes&)> action;
    Names firstPass;
    Names laterPasses;
};

class UpdaterDuringPassTest : public ::testing::TestWithParam<DuringPassCase> {};

// Active 10, 20, 30, 40 and pending 25, 35 merged by the observed pass.
TEST_P(UpdaterDuringPassTest, ChangesTakeEffectAsPromised) {
    const DuringPassCase& c = GetParam();
    Probes p;
    for (const char* name : {"10", "20", "30", "40"}) {
        p.updater.Add(p[name], std::stoi(name));
    }
    p.Pass();
    p.updater.Add(p["25"], 25);
    p.updater.Add(p["35"], 35);
    // Set only after the settling pass; otherwise an active actor would use up its one-time action
    // there, before the pending entries exist.
    p.probe(c.actor).action = [&] { c.action(p); };
    EXPECT_EQ(p.Pass(), c.firstPass);
    EXPECT_EQ(p.Pass(), c.laterPasses);
    // A repeat of the check, to show that the list stays stable once the change has been absorbed.
    EXPECT_EQ(p.Pass(), c.laterPasses);
}

// Two rules run through the cases. An added callback waits for the next pass even if its priority
// is lower than the current one. A removed callback that has not been reached is skipped in the
// same pass, whether it was active or still pending; one already called simply disappears from
// later passes.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpdaterDuringPassTest,
    ::testing::Values(DuringPassCase{"AddedWaitsForTheNextPass",
                                     "20",
                                     [](Probes& p) { p.updater.Add(p["new"], 0); },
                                     {"10", "20", "25", "30", "35", "40"},
                                     {"new", "10", "20", "25", "30", "35", "40"}},
                      DuringPassCase{"ActiveRemovedBeforeReachedWhileMerging",
                                     "20",
                                     [](Probes& p) { p.updater.Remove(p["30"]); },
                                     {"10", "20", "25", "35", "40"},
                                     {"10", "20", "25", "35", "40"}},
                      DuringPassCase{"PendingRemovedBeforeMerged",
                                     "10",
                                     [](Probes& p) { p.updater.Remove(p["35"]); },
                                     {"10", "20", "25", "30", "40"},
                                     {"10", "20", "25", "30", "40"}},
                      DuringPassCase{"RemovesItself",
                                     "25",
                                     [](Probes& p) { p.updater.Remove(p["25"]); },
                                     {"10", "20", "25", "30", "35", "40"},
                                     {"10", "20", "30", "35", "40"}},
                      DuringPassCase{"RemovesAnAlreadyCalledOne",
                                     "35",
                                     [](Probes& p) {
                                         // Both entries lie behind the walk, one from the active
                                         // list and one merged in this same pass. Taking them out
                                         // must not make the walk skip 40 or call 35 again.
                                         p.updater.Remove(p["10"]);
                                         p.updater.Remove(p["25"]);
                                     },
                                     {"10", "20", "25", "30", "35", "40"},
                                     {"20", "30", "35", "40"}},
                      DuringPassCase{"AddedAndRemovedInOnePass",
                                     "20",
                                     [](Probes& p) {
                                         p.updater.Add(p["new"], 0);
                                         // Cancels an addition that no pass has merged yet, so
                                         // "new" never runs.
                                         p.updater.Remove(p["new"]);
                                     },
                                     {"10", "20", "25", "30", "35", "40"},
                                     {"10", "20", "25", "30", "35", "40"}},
                      DuringPassCase{"RemovesTheLastNotYetVisited",
                                     "35",
                                     [](Probes& p) { p.updater.Remove(p["40"]); },
                                     {"10", "20", "25", "30", "35"},
                                     {"10", "20", "25", "30", "35"}},
                      DuringPassCase{"RemovesEverythingElse",
                                     "25",
                                     [](Probes& p) {
                                         // Covers entries on both sides of the running callback:
                                         // 10 and 20 have been called, 30, 35 and 40 have not. The
                                         // pass ends with the actor itself.
                                         for (const char* n : {"10", "20", "30", "35", "40"}) {
                                             p.updater.Remove(p[n]);
                                         }
                                     },
                                     {"10", "20", "25"},
                                     {"25"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UpdaterTest, RemovingBetweenPassesCoversActiveAndPendingAndIgnoresStrangers) {
    Probes p;
    p.updater.Add(p["a"], 1);
    p.updater.Add(p["b"], 2);
    p.Pass();
    p.updater.Add(p["c"], 0);
    p.updater.Remove(p["a"]);
    // Added after the pass, so this one is still pending when it is removed, while "a" above was
    // active.
    p.updater.Remove(p["c"]);
    // Removing a callback that was never added, or an empty delegate, changes nothing.
    p.updater.Remove(p["stranger"]);
    p.updater.Remove(UpdateDelegate());
    EXPECT_EQ(p.Pass(), (Names{"b"}));
    EXPECT_EQ(p.updater.Count(), 1);
    p.updater.Add(p["a"], 3);  // a removed callback may come back
    // "a" now follows "b" because its new priority 3 counts, not the old 1: the removal left no
    // trace of the first registration.
    EXPECT_EQ(p.Pass(), (Names{"b", "a"}));
}

// Nothing pending: the walk steps down a list that the callback shortens under it.
TEST(UpdaterTest, RemovalsInAPassWithNothingPendingTakeEffectAtOnce) {
    Probes p;
    for (const char* name : {"10", "20", "30", "40", "50"}) {
        p.updater.Add(p[name], std::stoi(name));
    }
    p.Pass();
    // Runs in the second place of five and takes out one entry ahead, the current one and one
    // behind.
    p.probe("20").action = [&p] {
        p.updater.Remove(p["40"]);  // not yet visited
        p.updater.Remove(p["20"]);  // itself
        p.updater.Remove(p["10"]);  // already called
    };
    // 30 is called exactly once although two entries at or before the current position vanished,
    // and 40 is skipped in this very pass.
    EXPECT_EQ(p.Pass(), (Names{"10", "20", "30", "50"}));
    EXPECT_EQ(p.Pass(), (Names{"30", "50"}));
    EXPECT_EQ(p.updater.Count(), 2);
}

TEST(UpdaterTest, ACallbackThatThrowsIsLoggedAndStaysRegistered) {
    // Captured messages outlast a single test, so old ones are cleared before this test looks for
    // its own.
    Engine::Log::ClearCaptured();
    Probes p;
    int thrown = 0;
    UpdateDelegate failing([&](float) {
        ++thrown;
        throw std::runtime_error("boom");
    });
    p.updater.Add(failing, 1);
    p.updater.Add(p["after"], 2);
    // The exception is contained within the failing call, so the next callback of the same pass
    // still runs.
    EXPECT_EQ(p.Pass(), (Names{"after"}));
    EXPECT_EQ(p.Pass(), (Names{"after"}));
    // Called in both passes, so a throw does not unregister the callback.
    EXPECT_EQ(thrown, 2);
    EXPECT_TRUE(Engine::Log::CapturedContains("boom", Engine::LogLevel::Error));
}

TEST(UpdaterTest, ALambdaThatRemovesItselfOutlivesItsOwnCall) {
    Updater updater;
    // Captured by value, so the lambda holds its own reference. Reading it after the removal shows
    // that the closure still exists.
    auto state = std::make_shared<int>(0);
    UpdateDelegate self;
    // `self` is captured by reference because it receives this delegate only once the lambda has
    // been built.
    self = UpdateDelegate([&updater, &self, state](float) {
        // The updater has to keep the running callable alive until it returns. Destroying it here
        // would leave the lines below working on a dead closure.
        updater.Remove(self);
        self = nullptr;  // the last handle but the updater's own copy
        *state += 1;     // still reads its captures
    });
    updater.Add(self);
    updater.Update(0.f, 0.f);
    // The second pass shows that the removal held: the counter below stays at 1.
    updater.Update(0.f, 0.f);
    EXPECT_EQ(*state, 1);
    EXPECT_EQ(updater.Count(), 0);
}

}  // namespace
