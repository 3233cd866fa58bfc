/*
 * Checks what makes two delegates the same callback, and then how an event calls its list of them.
 * A delegate is identified by its target and function, or, for a lambda, by the original it was
 * copied from. Events take a listener off when handed an equal delegate, so the event tests rest
 * on the identity rules checked first. Tests that create engine objects need a RuntimeHost alive
 * before them.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Delegate.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "tests/support/RuntimeFixture.h"

using namespace Engine;

namespace {

// Both methods have the same signature, so delegates to them on one object differ in nothing but
// the function.
struct Target {
    int hits = 0;
    void Hit(float) { ++hits; }
    void Other(float) {}
};

int g_free = 0;
void FreeHit(float) {
    ++g_free;
}

TEST(DelegateTest, EqualityFollowsTargetAndFunction) {
    Target a, b;
    using D = Delegate<void(float)>;
    EXPECT_EQ(D(&a, &Target::Hit), D(&a, &Target::Hit));
    EXPECT_EQ(D(&a, &Target::Hit).Key(), D(&a, &Target::Hit).Key());
    EXPECT_FALSE(D(&a, &Target::Hit) == D(&b, &Target::Hit));
    EXPECT_FALSE(D(&a, &Target::Hit) == D(&a, &Target::Other));
    EXPECT_EQ(D(&FreeHit), D(&FreeHit));
    D lambda([](float) {});
    D copy = lambda;
    EXPECT_EQ(lambda, copy);
    // A lambda has no method to compare, so one written separately is unequal even with the same
    // empty body.
    EXPECT_FALSE(lambda == D([](float) {}));
    EXPECT_EQ(D().Key(), 0u);
    EXPECT_FALSE(D());
}

TEST(DelegateTest, CompileTimeBindingEqualsTheRunTimeOne) {
    Target a, b;
    using D = Delegate<void(float)>;
    const D bound = D::Bind<&Target::Hit>(&a);
    EXPECT_EQ(bound, D(&a, &Target::Hit));
    EXPECT_FALSE(bound == D::Bind<&Target::Hit>(&b));
    EXPECT_FALSE(bound == D::Bind<&Target::Other>(&a));
    bound(1.f);
    bound(1.f);
    EXPECT_EQ(a.hits, 2);
    // Binding to a null target gives an empty delegate that tests false. The cast is there to give
    // the null pointer a type.
    EXPECT_FALSE(D::Bind<&Target::Hit>(static_cast<Target*>(nullptr)));
}

// Small plain captures are kept inside the delegate, larger or mutable ones shared: either
// way a copy calls the same thing, equals its original, and a mutable one's copies share
// their state.
TEST(DelegateTest, CallablesOfEverySizeCallTheirCapturesThroughCopies) {
    using D = Delegate<int(int)>;
    int base = 10;
    const D small([p = &base, k = 2](int x) { return *p + k * x; });
    const D large([a = 1.0, b = 2.0, c = 3.0](int x) { return int(a + b + c) + x; });
    const std::string name = "a name too long to sit in a string's own buffer";
    const D owning([name](int x) { return int(name.size()) + x; });
    D counting([n = 0](int x) mutable { return n += x; });
    // The counting delegate is left out: each call changes its state, so copy(1) and d(1) would
    // differ.
    for (const D& d : {small, large, owning}) {
        const D copy = d;
        EXPECT_EQ(copy, d);
        EXPECT_EQ(copy(1), d(1));
    }
    EXPECT_EQ(small(3), 16);
    base = 20;
    // The capture is a pointer, so the new base is seen: 20 + 2 * 3 = 26, after 10 + 2 * 3 = 16
    // before.
    EXPECT_EQ(D(small)(3), 26);
    EXPECT_EQ(large(1), 7);
    EXPECT_EQ(owning(0), int(name.size()));
    const D countingCopy = counting;
    EXPECT_EQ(counting(5), 5);
    // Both share one n: the first call brought it to 5, and the copy goes on to 10.
    EXPECT_EQ(countingCopy(5), 10);
    EXPECT_FALSE(small == large);
}

TEST(DelegateTest, KeysOfDifferentCallbacksNeverCollide) {
    // The targets all live at once, so their addresses differ: 2000 objects times two methods must
    // give 4000 keys.
    std::vector<Target> targets(2000);
    std::set<uint32_t> keys;
    for (auto& t : targets) {
        keys.insert(Delegate<void(float)>(&t, &Target::Hit).Key());
        keys.insert(Delegate<void(float)>(&t, &Target::Other).Key());
    }
    EXPECT_EQ(keys.size(), 4000u);
}

TEST(DelegateTest, KnowsTheEngineObjectItIsBoundTo) {
    struct B : Behaviour {
        void Tick(float) {}
    };
    TestSupport::RuntimeHost host;
    auto* b = GameObject::Create("X")->AddComponent<B>();
    Delegate<void(float)> d(b, &B::Tick);
    EXPECT_EQ(d.TargetObject(), static_cast<Object*>(b));
    Target plain;
    EXPECT_EQ(Delegate<void(float)>(&plain, &Target::Hit).TargetObject(), nullptr);
}

TEST(EventTest, ListenersMayChangeTheListDuringARaise) {
    Event<int> e;
    std::vector<std::string> log;
    Delegate<void(int)> second([&](int v) { log.push_back("second " + std::to_string(v)); });
    Delegate<void(int)> first([&](int v) {
        log.push_back("first " + std::to_string(v));
        e.Remove(second);
        e.Add(Delegate<void(int)>([&](int) { log.push_back("late"); }));
    });
    e.Add(first);
    e.Add(second);
    e.Raise(1);
    // A raise works on the list as it stood at the start: the removed listener is still called,
    // and the added one has to wait for the next raise.
    EXPECT_EQ(log, (std::vector<std::string>{"first 1", "second 1"}));
    log.clear();
    e.Remove(first);
    e.Raise(2);
    EXPECT_EQ(log, (std::vector<std::string>{"late"}));
}

TEST(EventTest, RaiseSafelyLogsAndGoesOn) {
    TestSupport::RuntimeHost host;
    Event<> e;
    int after = 0;
    e += Delegate<void()>([] { throw std::runtime_error("listener broke"); });
    e += Delegate<void()>([&] { ++after; });
    e.RaiseSafely("test event");
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(Log::CapturedContains("listener broke", LogLevel::Error));
}

}  // namespace
