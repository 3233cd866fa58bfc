/*
 * Drives coroutine routines frame by frame through a test runtime and checks when each one
 * resumes, waits, ends or is dropped. A component starts the routine, which runs to its first wait
 * inside StartRoutine; later steps happen as the host advances frames. Results are collected in a
 * log or in counters that the routine takes by reference, and the runtime's routine count shows
 * whether finished and stopped routines are released.
 */
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "tests/support/RuntimeFixture.h"

using namespace Engine;

namespace {

struct Host : Behaviour {};

class RoutineTest : public ::testing::Test {
protected:
    // Declared before owner because members are initialised in order, and the owner's object is
    // created with the runtime already up.
    TestSupport::RuntimeHost host;
    Host* owner = GameObject::Create("Owner")->AddComponent<Host>();
    std::vector<std::string> log;
};

TEST_F(RoutineTest, RunsToTheFirstWaitAtOnceThenResumesEachFrame) {
    // The log is a parameter, not a capture: parameters live in the coroutine's frame, while the
    // lambda object is a temporary that is gone before the first resume.
    owner->StartRoutine([](std::vector<std::string>& log) -> Routine {
        log.push_back("a" + std::to_string(Time::frameCount()));
        co_await NextFrame();
        log.push_back("b" + std::to_string(Time::frameCount()));
        co_await NextFrame();
        log.push_back("c" + std::to_string(Time::frameCount()));
    }(log));
    EXPECT_EQ(log, (std::vector<std::string>{"a0"}));
    // Frame 1 gives "b1" and frame 2 gives "c2" and ends the routine; the third frame must add
    // nothing.
    host.Frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"a0", "b1", "c2"}));
    EXPECT_EQ(host.runtime().routines().Count(), 0u);
}

TEST_F(RoutineTest, GameTimeWaitStopsWithTimeScaleZeroWhileRealTimeWaitGoesOn) {
    // A negative value means the wait has not ended yet.
    double gameDone = -1, realDone = -1;
    owner->StartRoutine([](double& done) -> Routine {
        co_await WaitForSeconds(1.0);
        done = Time::realtimeSinceStartup();
    }(gameDone));
    owner->StartRoutine([](double& done) -> Routine {
        co_await WaitForSecondsRealtime(1.0);
        done = Time::realtimeSinceStartup();
    }(realDone));
    Time::SetTimeScale(0.f);
    host.Seconds(2.0);
    EXPECT_LT(gameDone, 0);
    // A wait can end only on a frame, so the time may be off by one frame, here a sixtieth of a
    // second.
    EXPECT_NEAR(realDone, 1.0, 1.0 / 60 + 1e-9);
    Time::SetTimeScale(0.5f);
    // At half speed 1.9 real seconds add 0.95 game seconds, just short of 1; the next 0.2 bring it
    // to 1.05. The wait is thus over 2 real seconds after the scale changed, at about 4.0.
    host.Seconds(1.9);
    EXPECT_LT(gameDone, 0);
    host.Seconds(0.2);
    EXPECT_NEAR(gameDone, 4.0, 1.0 / 30 + 1e-9);
}

TEST_F(RoutineTest, NestedRoutinesAndWaitUntil) {
    bool flag = false;
    auto child = [](std::vector<std::string>& log) -> Routine {
        log.push_back("child start");
        co_await NextFrame();
        log.push_back("child end");
    };
    owner->StartRoutine([](std::vector<std::string>& log, bool& flag, auto child) -> Routine {
        co_await child(log);
        log.push_back("after child");
        co_await WaitUntil([&flag] { return flag; });
        log.push_back("flag seen");
    }(log, flag, child));
    // Frame 1 ends the child and carries on to "after child" in the same frame; frames 2 and 3
    // find the flag still false.
    host.Frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"child start", "child end", "after child"}));
    flag = true;
    host.Frames(1);
    EXPECT_EQ(log.back(), "flag seen");
}

// Control passes between awaiting and awaited routines within the frame: into a routine as
// it is awaited, and back to its caller as it ends, however deep the chain.
TEST_F(RoutineTest, ChainsOfAwaitedRoutinesPassControlWithinTheFrame) {
    auto leaf = [](std::vector<std::string>& log, bool wait) -> Routine {
        log.push_back("leaf " + std::to_string(Time::frameCount()));
        if (wait) {
            co_await NextFrame();
            log.push_back("leaf woke " + std::to_string(Time::frameCount()));
        }
    };
    auto middle = [](std::vector<std::string>& log, auto leaf) -> Routine {
        co_await leaf(log, false);
        co_await leaf(log, true);
        log.push_back("middle " + std::to_string(Time::frameCount()));
    };
    owner->StartRoutine([](std::vector<std::string>& log, auto middle, auto leaf) -> Routine {
        for (int i = 0; i < 2; ++i) {
            co_await middle(log, leaf);
        }
        log.push_back("top " + std::to_string(Time::frameCount()));
    }(log, middle, leaf));
    EXPECT_EQ(log, (std::vector<std::string>{"leaf 0", "leaf 0"}));
    // In frame 1 the sleeping leaf wakes, middle ends, and top's second pass starts middle again,
    // which runs two leaves before waiting; frame 2 unwinds the whole chain.
    host.Frames(3);
    EXPECT_EQ(log,
              (std::vector<std::string>{"leaf 0", "leaf 0", "leaf woke 1", "middle 1", "leaf 1",
                                        "leaf 1", "leaf woke 2", "middle 2", "top 2"}));
    EXPECT_EQ(host.runtime().routines().Count(), 0u);
}

TEST_F(RoutineTest, StopsWhenItsOwnerIsDestroyedOrDeactivated) {
    int ticks = 0;
    auto forever = [](int& t) -> Routine {
        while (true) {
            ++t;
            co_await NextFrame();
        }
    };
    owner->StartRoutine(forever(ticks));
    host.Frames(2);
    // One tick when started and one in each of the two frames.
    EXPECT_EQ(ticks, 3);
    owner->gameObject()->SetActive(false);
    host.Frames(2);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(host.runtime().routines().Count(), 0u);

    auto* other = GameObject::Create("Other")->AddComponent<Host>();
    int otherTicks = 0;
    other->StartRoutine(forever(otherTicks));
    Destroy(other->gameObject());
    host.Frames(3);
    // Destroy does not act at once: one tick came at the start and one more in the next frame,
    // then no others.
    EXPECT_EQ(otherTicks, 2);
}

TEST_F(RoutineTest, ARoutineMayStopItselfAndAnErrorEndsOnlyThatRoutine) {
    RoutineHandle self;
    int after = 0;
    // The handle is taken by reference and used after a wait, since self is assigned only once
    // StartRoutine has returned, and by then the body has already run to its first co_await.
    self = owner->StartRoutine([](Host* h, RoutineHandle& me, int& after) -> Routine {
        co_await NextFrame();
        h->StopRoutine(me);
        co_await NextFrame();
        ++after;
    }(owner, self, after));
    owner->StartRoutine([]() -> Routine {
        co_await NextFrame();
        throw std::runtime_error("routine failed");
    }());
    // The exception must not escape from the frame loop; it ends up in the log as an error and its
    // routine leaves the count.
    host.Frames(3);
    EXPECT_EQ(after, 0);
    EXPECT_TRUE(Log::CapturedContains("routine failed", LogLevel::Error));
    EXPECT_EQ(host.runtime().routines().Count(), 0u);
}

}  // namespace
