/*
 * Steps a headless runtime frame by frame and checks when the game-time and real-time clocks fire
 * their timers, in what order, and what cancelling or replacing one does. Tests build their own
 * runtime host, so ids start again at 1 and frame numbers count from the first step; one test goes
 * without a host on purpose. Callbacks append to a shared record as the host steps, and the tests
 * compare that record with the expected names, frames and lateness. The frame lengths given are
 * mostly binary fractions such as 0.125 or 0.25, so sums of them meet due times exactly and the
 * expected frames do not hang on rounding.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "Quorvel.Utils/RealTimeTimer.h"
#include "Quorvel.Utils/Timer.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "tests/support/RuntimeFixture.h"

using namespace Quorvel::Utils;

namespace {

// Firings by name, with the frame number and the lateness where given.
struct Firings {
    struct Firing {
        std::string name;
        int64_t frame;
        // Seconds past the due time, or -1 when the callback was of the kind that is not told its
        // lateness.
        float lateness;
    };
    // In firing order, which several tests compare directly, including the order within one frame.
    std::vector<Firing> all;

    // The firing is recorded before `then` runs, so whatever `then` sets off is listed after it.
    // The callback holds `this`, so the record must stay where it is for as long as the timer can
    // fire.
    TimerCallback Plain(std::string name, std::function<void()> then = {}) {
        return TimerCallback([this, name, then] {
            all.push_back({name, Engine::Time::frameCount(), -1.f});
            if (then)
                then();
        });
    }
    TimerLatenessCallback Late(std::string name) {
        return TimerLatenessCallback([this, name](float lateness) {
            all.push_back({name, Engine::Time::frameCount(), lateness});
        });
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& f : all)
            out.push_back(f.name);
        return out;
    }
    // A frame number appears once per firing, so {1, 1, 2} means two firings in the first pass.
    std::vector<int64_t> Frames() const {
        std::vector<int64_t> out;
        for (const auto& f : all)
            out.push_back(f.frame);
        return out;
    }
};

TEST(TimerTest, ClocksLiveOnHiddenObjectsThatAreEnabledOnlyWhilePending) {
    TestSupport::RuntimeHost host;
    Timer* timer = Timer::GetInstance();
    RealTimeTimer* realTime = RealTimeTimer::GetInstance();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->gameObject()->name(), "Timer");
    EXPECT_EQ(realTime->gameObject()->name(), "RealTimeTimer");
    // Both clock objects are roots of the scene that survives scene loads, so changing scenes does
    // not take pending timers with it.
    EXPECT_EQ(host.runtime().scenes().dontDestroyOnLoadScene().rootCount(), 2u);
    EXPECT_FALSE(timer->enabled());
    EXPECT_EQ(Timer::GetInstance(), timer);

    Firings f;
    const uint64_t first = Timer::Register(0.25f, f.Plain("a"));
    const uint64_t second = Timer::Register(0.5f, f.Plain("b"));
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second, 2u);
    EXPECT_TRUE(timer->enabled());
    EXPECT_FALSE(realTime->enabled());
    host.Frames(2, 0.25);
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"a", "b"}));
    // The one-shots came due at 0.25 and 0.5, one per frame, so the queue is empty after the
    // second and the clock switches itself off.
    EXPECT_FALSE(timer->enabled());
    EXPECT_EQ(Timer::Register(1.f, f.Plain("c")), 3u);  // ids go on for the life of the clock
}

TEST(TimerTest, UnregisterByIdCancelsOnlyPendingTimers) {
    TestSupport::RuntimeHost host;
    Firings f;
    bool canceled = false;
    const uint64_t id = Timer::Register(1.f, f.Plain("a"), TimerCallback([&] { canceled = true; }));
    // 0 is what registering returns when there is no runtime, so it must never match a timer. The
    // type is spelled out to select the overload that takes an id rather than a key.
    EXPECT_FALSE(Timer::Unregister(uint64_t{0}));
    EXPECT_FALSE(Timer::Unregister(uint64_t{99}));
    EXPECT_FALSE(RealTimeTimer::Unregister(id));  // another clock's id space
    EXPECT_TRUE(Timer::Unregister(id));
    EXPECT_FALSE(Timer::Unregister(id));
    EXPECT_FALSE(Timer::GetInstance()->enabled());
    host.Seconds(2.0);
    EXPECT_TRUE(f.all.empty());
    EXPECT_FALSE(canceled);  // unregistering never cancels
    // Once a one-shot has fired its id is dead, and unregistering it reports false just as for an
    // id never given out.
    const uint64_t fired = Timer::Register(0.f, f.Plain("b"));
    host.Frames(1);
    EXPECT_FALSE(Timer::Unregister(fired));
}

// One row of the schedule table: a timer's arguments, how the host is stepped, and the frames on
// which it must fire. A `times` of 0 or less repeats without end.
struct ScheduleCase {
    const char* name;
    float delay;
    float interval;
    int32_t times;
    double frameDelta;
    int frames;
    std::vector<int64_t> expectedFrames;
};

class TimerScheduleTest : public ::testing::TestWithParam<ScheduleCase> {};

TEST_P(TimerScheduleTest, FiresOnTheFirstPassAtOrPastItsDueTime) {
    const ScheduleCase& c = GetParam();
    TestSupport::RuntimeHost host;
    Firings f;
    Timer::Register(c.delay, c.interval, f.Plain("t"), c.times);
    host.Frames(c.frames, c.frameDelta);
    EXPECT_EQ(f.Frames(), c.expectedFrames);
    // The clock must be off again after a finite timer, so a finite row needs enough `frames` to
    // use up its `times`. An endless row leaves it on.
    EXPECT_EQ(Timer::GetInstance()->enabled(), c.times <= 0);
}

// Due times are counted from the schedule, not from the last firing. In ThreeTimes they are 0.5,
// 1.5 and 2.5 s, which at 0.25 s a frame is frames 2, 6 and 10. In CatchesUpWithoutDrift they are
// 0, 0.1875, 0.375, 0.5625 and 0.75 s, so the passes at 0.25, 0.5 and 0.75 s fire two, one and two
// times. An interval of zero or less fires once per pass, as catching up on it would never end.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimerScheduleTest,
    ::testing::Values(
        ScheduleCase{"OneShot", 0.5f, 0.5f, 1, 0.125, 10, {4}},
        ScheduleCase{"ZeroDelayFiresOnTheNextPass", 0.f, 0.f, 1, 0.125, 3, {1}},
        ScheduleCase{"NegativeDelayFiresOnTheNextPass", -2.f, 1.f, 1, 0.125, 3, {1}},
        ScheduleCase{"ThreeTimes", 0.5f, 1.f, 3, 0.25, 20, {2, 6, 10}},
        ScheduleCase{"WithoutEnd", 0.5f, 1.f, 0, 0.25, 20, {2, 6, 10, 14, 18}},
        ScheduleCase{"NegativeTimesIsWithoutEnd", 0.25f, 0.5f, -3, 0.25, 5, {1, 3, 5}},
        ScheduleCase{"CatchesUpWithoutDrift", 0.f, 0.1875f, 0, 0.25, 3, {1, 1, 2, 3, 3}},
        ScheduleCase{"ZeroIntervalFiresOncePerPass", 0.f, 0.f, 0, 0.25, 4, {1, 2, 3, 4}},
        ScheduleCase{"NegativeIntervalFiresOncePerPass", 0.f, -1.f, 5, 0.25, 8, {1, 2, 3, 4, 5}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TimerTest, AFrameThatFellBehindFiresEachRepeatWithItsOwnLateness) {
    Engine::RuntimeOptions options;
    // Raised so that the 3.2 s step below reaches the clock whole instead of being cut to the
    // frame limit.
    options.maximumDeltaTime = 10.f;
    TestSupport::RuntimeHost host(options);
    Firings f;
    Timer::Register(1.f, 1.f, f.Late("t"), 0);
    host.runtime().Step(3.2);
    ASSERT_EQ(f.all.size(), 3u);
    // The clock stands at 3.2 and the repeats were due at 1, 2 and 3, so the oldest comes first
    // with the greatest lateness.
    EXPECT_NEAR(f.all[0].lateness, 2.2f, 1e-5);
    EXPECT_NEAR(f.all[1].lateness, 1.2f, 1e-5);
    EXPECT_NEAR(f.all[2].lateness, 0.2f, 1e-5);
    host.runtime().Step(0.75);  // 3.95: next due at 4.0
    EXPECT_EQ(f.all.size(), 3u);
    // 3.95 + 0.0625 = 4.0125, which is 0.0125 s past the repeat due at 4.0.
    host.runtime().Step(0.0625);
    ASSERT_EQ(f.all.size(), 4u);
    EXPECT_NEAR(f.all[3].lateness, 0.0125f, 1e-5);
}

TEST(TimerTest, TimeScaleZeroStopsGameTimeButNotRealTime) {
    TestSupport::RuntimeHost host;
    Firings f;
    Timer::Register(0.5f, f.Plain("game"));
    RealTimeTimer::Register(1.f, f.Plain("real"));
    Engine::Time::SetTimeScale(0.f);
    host.Frames(8, 0.25);
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"real"}));
    EXPECT_EQ(f.all[0].frame, 4);
    // The game clock stood still for all eight frames. At double speed one 0.25 s frame adds 0.5
    // s, just enough for the delay of the game timer.
    Engine::Time::SetTimeScale(2.f);
    host.Frames(1, 0.25);
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"real", "game"}));
}

TEST(TimerTest, RealTimeFollowsTheDevicesClock) {
    TestSupport::RuntimeHost host;
    Firings f;
    RealTimeTimer::Register(60.f, f.Plain("early"));
    RealTimeTimer::Register(90.f, f.Plain("late"));
    // Moving this clock stands in for the player changing the device's time; real-time timers
    // follow the jump in either direction.
    auto* clock = host.runtime().virtualClock();
    clock->SetLocalNow(Engine::Clocks::LocalNow().AddSeconds(75));
    host.Frames(1);
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"early"}));
    clock->SetLocalNow(Engine::Clocks::LocalNow().AddSeconds(-30));  // set back by the player
    // The step back counts in full: about 75 - 30 + 30 = 75 s have passed, short of 90. Were the
    // step back ignored, the clock would be at 105 and "late" would have fired here. The next 15.5
    // s bring it to about 90.5.
    host.Seconds(30.0, 0.25);
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"early"}));
    host.Seconds(15.5, 0.25);
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"early", "late"}));
}

TEST(TimerTest, EqualDueTimesFireInTheQueuesOrder) {
    TestSupport::RuntimeHost host;
    Firings f;
    for (const char* name : {"A", "B", "C"}) {
        Timer::Register(0.5f, f.Plain(name));
    }
    host.Frames(2, 0.25);
    // Timers due at the same moment do not fire in the order they were registered. A binary heap
    // that refills its root with the last entry gives this result: once A is taken, C moves to the
    // root and, being equal to B, stays there. Code that needs an order must use different due
    // times.
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"A", "C", "B"}));
}

TEST(TimerTest, AKeyedTimerReplacesThePendingOneOfItsKey) {
    TestSupport::RuntimeHost host;
    Firings f;
    int canceled = 0;
    bool oldGoneWhenCanceled = false;
    Timer::Register(std::string("k"), 0.25f, f.Plain("first"), TimerCallback([&] {
                        ++canceled;
                        // The old timer is out of the queue and the new one not yet in.
                        oldGoneWhenCanceled = !Timer::Unregister(std::string("k"));
                    }));
    // Registering a pending key again calls the old timer's cancel callback once, before this call
    // returns.
    Timer::Register(std::string("k"), 0.5f, f.Plain("second"));
    EXPECT_EQ(canceled, 1);
    EXPECT_TRUE(oldGoneWhenCanceled);
    EXPECT_TRUE(Timer::Unregister(std::string("k")));
    EXPECT_FALSE(Timer::Unregister(std::string("k")));
    // Unregistering by key is silent, as it is by id: only replacement runs the cancel callback.
    EXPECT_EQ(canceled, 1);
    Timer::Register(std::string("k"), 0.25f, f.Plain("third"));
    Timer::Register(std::string("other"), 0.25f, f.Plain("other"));
    host.Frames(4, 0.25);
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"third", "other"}));
}

// An `onCanceled` that registers its own key again: the caller's registration, the newest
// to complete, wins; the one made inside is replaced in turn and told so; nothing throws.
TEST(TimerTest, ACancelCallbackThatRegistersItsKeyAgainIsReplacedByTheCallersTimer) {
    TestSupport::RuntimeHost host;
    Firings f;
    std::vector<std::string> canceled;
    Timer::Register(std::string("k"), 0.25f, f.Plain("first"), TimerCallback([&] {
                        canceled.push_back("first");
                        Timer::Register(std::string("k"), 0.25f, f.Plain("inner"),
                                        TimerCallback([&] { canceled.push_back("inner"); }));
                    }));
    // Cancelling "first" puts "inner" in the queue under the same key, so this call has to look
    // again and cancel that one too before adding its own timer. Hence both names, in that order.
    EXPECT_NO_THROW(Timer::Register(std::string("k"), 0.5f, f.Plain("caller")));
    EXPECT_EQ(canceled, (std::vector<std::string>{"first", "inner"}));
    host.Frames(4, 0.25);
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"caller"}));

    // One that re-registers itself without end is cut off, and the caller's timer still wins.
    Engine::Log::ClearCaptured();
    // Declared before it is assigned because the lambda captures the function by reference to hand
    // itself on.
    std::function<void()> again;
    int rounds = 0;
    again = [&] {
        ++rounds;
        Timer::Register(std::string("loop"), 0.25f, f.Plain("loop"), TimerCallback(again));
    };
    Timer::Register(std::string("loop"), 0.25f, f.Plain("loop"), TimerCallback(again));
    EXPECT_NO_THROW(Timer::Register(std::string("loop"), 0.25f, f.Plain("caller again")));
    EXPECT_GT(rounds, 0);
    // The exact limit is left open; the test asks only that the callback runs at least once and
    // that the cancelling ends.
    EXPECT_LT(rounds, 100);
    host.Frames(2, 0.25);
    EXPECT_EQ(f.Names().back(), "caller again");
    // The two are "caller" from the first half and "caller again", so no "loop" timer was left
    // behind to fire.
    EXPECT_EQ(f.Names().size(), 2u);
}

TEST(TimerTest, KeyedTimersHaveNoIdAndCannotBeReachedByOne) {
    // The return types are part of the contract: a keyed registration returns nothing, so there is
    // no number by which a caller could cancel it.
    static_assert(
        std::is_void_v<decltype(Timer::Register(std::string("k"), 1.f, TimerCallback()))>);
    static_assert(std::is_same_v<decltype(Timer::Register(1.f, TimerCallback())), uint64_t>);
    TestSupport::RuntimeHost host;
    Firings f;
    Timer::Register(std::string("k"), 0.25f, f.Plain("keyed"));
    EXPECT_FALSE(Timer::Unregister(static_cast<uint64_t>(TimerKeyId("k"))));
    // Still 1, because the keyed registration before it used up no number.
    EXPECT_EQ(Timer::Register(0.25f, f.Plain("auto")), 1u);
    host.Frames(1, 0.25);
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"keyed", "auto"}));
}

TEST(TimerTest, KeysOfEqualHashNameOneTimer) {
    EXPECT_EQ(TimerKeyHash(""), static_cast<int32_t>(0x811c9dc5u));
    EXPECT_EQ(TimerKeyHash("foobar"), static_cast<int32_t>(0xbf9cf968u));
    // The id is the signed 32-bit hash less 2147483647, worked out in 64 bits. For "a" that is
    // -468965076 - 2147483647 = -2616448723, which 32 bits could not hold. Even the largest hash
    // gives 0, so key ids stay clear of the automatic ids, which start at 1.
    EXPECT_EQ(TimerKeyId("a"), int64_t{static_cast<int32_t>(0xe40c292cu)} - 2147483647);
    // These two different words share a hash, and since a keyed timer is found by its hash alone,
    // the second registration below replaces the first and cancels it.
    ASSERT_EQ(TimerKeyHash("costarring"), TimerKeyHash("liquid"));
    TestSupport::RuntimeHost host;
    Firings f;
    int canceled = 0;
    Timer::Register(std::string("costarring"), 0.25f, f.Plain("a"),
                    TimerCallback([&] { ++canceled; }));
    Timer::Register(std::string("liquid"), 0.25f, f.Plain("b"));
    host.Frames(1, 0.25);
    EXPECT_EQ(canceled, 1);
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"b"}));
}

TEST(TimerTest, AnAbsentKeyIsRefused) {
    TestSupport::RuntimeHost host;
    // Caught by hand rather than with EXPECT_THROW so that the message can be checked as well.
    try {
        Timer::Register(std::nullopt, 1.f, TimerCallback([] {}));
        ADD_FAILURE() << "no error";
    } catch (const Engine::ArgumentError& e) {
        EXPECT_STREQ(e.what(), "The timer key is absent");
    }
    EXPECT_THROW(
        RealTimeTimer::Register(std::nullopt, 1.f, 2.f, TimerLatenessCallback([](float) {}), 3),
        Engine::ArgumentError);
    EXPECT_THROW(Timer::Unregister(std::optional<std::string>()), Engine::ArgumentError);
    // The refused calls left nothing in the queue.
    EXPECT_FALSE(Timer::GetInstance()->enabled());
}

// No host is made here, so there is no clock to create. Registration then returns 0 or, with a
// key, does nothing, and unregistering reports false; none of them throws.
TEST(TimerTest, WithoutARuntimeNothingIsRegistered) {
    EXPECT_EQ(Timer::GetInstance(), nullptr);
    EXPECT_EQ(Timer::Register(1.f, TimerCallback([] {})), 0u);
    EXPECT_EQ(RealTimeTimer::Register(1.f, 1.f, TimerCallback([] {}), 3), 0u);
    EXPECT_NO_THROW(Timer::Register(std::string("k"), 1.f, TimerCallback([] {})));
    EXPECT_FALSE(Timer::Unregister(uint64_t{1}));
    EXPECT_FALSE(Timer::Unregister(std::string("k")));
}

TEST(TimerTest, CallbacksMayRegisterAndUnregister) {
    TestSupport::RuntimeHost host;
    Firings f;
    // Declared ahead of the registration because the callback needs the id, which is known only
    // once Register has returned.
    uint64_t repeating = 0;
    // A zero delay set inside a callback is due at the clock's present time, so the pass under way
    // still picks it up, after "stops itself", which was already waiting.
    Timer::Register(0.25f, f.Plain("spawner", [&] { Timer::Register(0.f, f.Plain("same pass")); }));
    repeating = Timer::Register(
        0.25f, 0.25f, f.Plain("stops itself", [&] { EXPECT_TRUE(Timer::Unregister(repeating)); }),
        0);
    uint64_t last = 0;
    // A one-shot has left the queue before its callback runs, so it cannot unregister itself,
    // whereas the repeating timer above is still registered during its own callback and can.
    last = Timer::Register(0.5f, f.Plain("last", [&] { EXPECT_FALSE(Timer::Unregister(last)); }));
    host.Frames(4, 0.25);
    EXPECT_EQ(f.Names(),
              (std::vector<std::string>{"spawner", "stops itself", "same pass", "last"}));
    EXPECT_EQ(f.Frames(), (std::vector<int64_t>{1, 1, 1, 2}));
}

TEST(TimerTest, AClockEmptiedAndRefilledInsideAPassCountsTheNewDelayFromZero) {
    TestSupport::RuntimeHost host;
    Firings f;
    uint64_t other = Timer::Register(10.f, f.Plain("other"));
    Timer::Register(2.f, f.Plain("first", [&] {
        Timer::Unregister(other);                        // the queue empties: the clock restarts
        Timer::Register(1.f, f.Plain("after restart"));  // due 1 s after the restart
    }));
    // "first" fires at 2 s on frame 8. The clock restarts at zero inside that pass, so the new
    // timer is due at 1 s and must wait four more frames, until frame 12. Comparing it with the 2
    // s the pass began with would fire it at once.
    host.Frames(8, 0.25);
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"first"}));
    host.Frames(4, 0.25);
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"first", "after restart"}));
    EXPECT_EQ(f.all[1].frame, 12);
}

TEST(TimerTest, IdleClocksRestartAtZero) {
    TestSupport::RuntimeHost host;
    Firings f;
    Timer* timer = Timer::GetInstance();
    RealTimeTimer* realTime = RealTimeTimer::GetInstance();
    Timer::Register(0.5f, f.Plain("game"));
    const uint64_t id = RealTimeTimer::Register(5.f, f.Plain("real"));
    host.Frames(3, 0.25);
    EXPECT_EQ(timer->GetNow(), 0.0);  // its last timer fired at 0.5
    EXPECT_DOUBLE_EQ(realTime->GetNow(), 0.75);
    RealTimeTimer::Unregister(id);
    // With nothing pending, these frames add no time, so the next registration starts from zero.
    host.Frames(2, 0.25);
    RealTimeTimer::Register(1.f, f.Plain("again"));
    EXPECT_EQ(realTime->GetNow(), 0.0);
    Timer::Register(1.f, f.Plain("game again"));
    host.Frames(1, 0.25);
    EXPECT_DOUBLE_EQ(timer->GetNow(), 0.25);
    EXPECT_DOUBLE_EQ(realTime->GetNow(), 0.25);
}

TEST(TimerTest, ErrorsInCallbacksAreLoggedAndRepeatsGoOn) {
    TestSupport::RuntimeHost host;
    int runs = 0;
    Timer::Register(0.25f, 0.25f, TimerCallback([&] {
                        ++runs;
                        throw std::runtime_error("timer broke");
                    }),
                    0);
    Timer::Register(std::string("k"), 5.f, TimerCallback([] {}),
                    TimerCallback([] { throw std::runtime_error("cancel broke"); }));
    // Replacing the key runs the cancel callback that throws. The error is logged and does not
    // come out of this call.
    Timer::Register(std::string("k"), 5.f, TimerCallback([] {}));
    host.Frames(3, 0.25);
    EXPECT_EQ(runs, 3);
    EXPECT_TRUE(Engine::Log::CapturedContains("timer broke", Engine::LogLevel::Error));
    EXPECT_TRUE(Engine::Log::CapturedContains("cancel broke", Engine::LogLevel::Error));
}

TEST(TimerTest, ChangesAreAnnounced) {
    TestSupport::RuntimeHost host;
    Timer* timer = Timer::GetInstance();
    int changes = 0;
    timer->onTimerChanged += Engine::Delegate<void()>([&] { ++changes; });
    // Runs twice, at 0.25 and 0.5 s, so the third frame below changes nothing.
    const uint64_t id = Timer::Register(0.25f, 0.25f, TimerCallback([] {}), 2);
    Timer::Register(5.f, TimerCallback([] {}));
    // Ids are handed out one after another, so this is the 5 s timer registered just above, whose
    // id was not kept.
    Timer::Unregister(id + 1);
    host.Frames(3, 0.25);
    EXPECT_EQ(changes, 5);  // two registrations, one unregistration, two firings
}

}  // namespace
