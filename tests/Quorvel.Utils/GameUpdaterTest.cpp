/*
 * Exercises the process-wide access point to the per-frame, late and fixed updaters: who hosts
 * them, in which phase and with which time each one calls back, and what happens to callbacks
 * whose owner is disabled, inactive or destroyed. Tests register delegates made by small recorder
 * types, drive frames through a runtime host, then compare a shared call log and the recorded
 * deltas. The access point and the log are static, so the fixture resets them around each test. A
 * runtime host has to exist before a real updater can be obtained.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Quorvel.Utils/FakeUpdater.h"
#include "Quorvel.Utils/GameUpdater.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "tests/support/RuntimeFixture.h"

using namespace Quorvel::Utils;

namespace {

// One log for both recorder types, so that the order of calls across different updaters can be
// compared as a single list.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

struct Tick {
    explicit Tick(std::string n) : name(std::move(n)) {}
    std::string name;
    std::vector<float> deltas;
    void Run(float dt) {
        Calls().push_back(name);
        deltas.push_back(dt);
    }
    // The delegate is bound to this object's address, so the recorder must stay in place while
    // passes can still call it.
    UpdateDelegate callback() { return UpdateDelegate(this, &Tick::Run); }
};

// A component whose own callback is registered on the per-frame updater.
struct Owned : Engine::Behaviour {
    int calls = 0;
    void Tick(float) { ++calls; }
    void Update() override { Calls().push_back("behaviour Update"); }
    UpdateDelegate callback() { return UpdateDelegate(this, &Owned::Tick); }
};

class GameUpdaterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Resetting before as well as after keeps a host left by other code in the same process
        // from leaking into the first test.
        GameUpdater::ResetForTests();
        Calls().clear();
    }
    void TearDown() override { GameUpdater::ResetForTests(); }
};

TEST_F(GameUpdaterTest, WithoutARuntimeTheUpdatersDoNothingAndAreNotKept) {
    EXPECT_NE(dynamic_cast<FakeUpdater*>(&GameUpdater::updater()), nullptr);
    EXPECT_NE(dynamic_cast<FakeUpdater*>(&GameUpdater::fixedUpdater()), nullptr);
    // Created only after the two checks above, because they need a process state with no runtime.
    TestSupport::RuntimeHost host;
    IUpdater& real = GameUpdater::updater();
    EXPECT_NE(dynamic_cast<Updater*>(&real), nullptr);
    // A second request gives the same object, so registrations made through separate calls meet in
    // one updater.
    EXPECT_EQ(&GameUpdater::updater(), &real);
}

TEST_F(GameUpdaterTest, OneHiddenHostSurvivesSceneLoads) {
    TestSupport::RuntimeHost host;
    Tick tick{"tick"};
    GameUpdater::updater().Add(tick.callback());
    GameUpdater::lateUpdater();
    GameUpdater::fixedUpdater();
    auto& persistent = host.runtime().scenes().dontDestroyOnLoadScene();
    // Three updaters have been requested by now, yet they share a single root object.
    ASSERT_EQ(persistent.rootCount(), 1u);
    EXPECT_EQ(persistent.root(0)->name(), "GameUpdater");
    EXPECT_NE(persistent.root(0)->GetComponent<GameUpdater>(), nullptr);
    host.runtime().scenes().ResetToEmpty("Next");
    host.Frames(3);
    // One delta for each frame after the scene was replaced: the registration moved on with its
    // host.
    EXPECT_EQ(tick.deltas.size(), 3u);
}

TEST_F(GameUpdaterTest, EachUpdaterRunsInItsPhaseWithScaledAndUnscaledTime) {
    TestSupport::RuntimeHost host;
    Tick scaled{"update"}, unscaled{"update unscaled"}, late{"late"}, fixedScaled{"fixed"},
        fixedUnscaled{"fixed unscaled"};
    GameUpdater::updater().Add(scaled.callback());
    // Priority -1 puts this one ahead of the scaled callback, although it is registered later.
    GameUpdater::updater().AddUnScaled(unscaled.callback(), -1);
    GameUpdater::lateUpdater().Add(late.callback());
    GameUpdater::fixedUpdater().Add(fixedScaled.callback());
    GameUpdater::fixedUpdater().AddUnScaled(fixedUnscaled.callback());
    // Created after the host, so its Update runs after the host's: the late updater still
    // comes after it.
    Engine::GameObject::Create("B")->AddComponent<Owned>();
    Engine::Time::SetTimeScale(0.5f);
    host.Frames(1);
    Calls().clear();
    // The 0.1 s step is halved by the time scale. Both fixed callbacks run twice before any
    // per-frame callback does.
    host.runtime().Step(0.1);  // 0.05 s of game time: two fixed steps
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"fixed", "fixed unscaled", "fixed", "fixed unscaled",
                                        "update unscaled", "update", "behaviour Update", "late"}));
    EXPECT_FLOAT_EQ(scaled.deltas.back(), 0.05f);
    EXPECT_FLOAT_EQ(unscaled.deltas.back(), 0.1f);
    EXPECT_FLOAT_EQ(late.deltas.back(), 0.05f);
    EXPECT_FLOAT_EQ(fixedScaled.deltas.back(), 0.02f);
    // Fixed steps are 0.02 s of game time, which at scale 0.5 is 0.02 / 0.5 = 0.04 s unscaled.
    EXPECT_FLOAT_EQ(fixedUnscaled.deltas.back(), 0.04f);
}

TEST_F(GameUpdaterTest, AnOwnerThatIsDisabledOrInactiveIsSkippedButStaysRegistered) {
    TestSupport::RuntimeHost host;
    auto* owner = Engine::GameObject::Create("Owner")->AddComponent<Owned>();
    GameUpdater::updater().Add(owner->callback());
    host.Frames(2);
    EXPECT_EQ(owner->calls, 2);
    owner->SetEnabled(false);
    host.Frames(2);
    owner->SetEnabled(true);
    host.Frames(1);
    // Two calls before disabling plus one after enabling: passes missed meanwhile are not made up
    // for.
    EXPECT_EQ(owner->calls, 3);
    owner->gameObject()->SetActive(false);
    host.Frames(2);
    owner->gameObject()->SetActive(true);
    host.Frames(1);
    EXPECT_EQ(owner->calls, 4);
}

TEST_F(GameUpdaterTest, ACallbackOfADeletedComponentIsDroppedWithoutBeingCalled) {
    TestSupport::RuntimeHost host;
    auto* owner = Engine::GameObject::Create("Owner")->AddComponent<Owned>();
    // The cast to the concrete type gives access to Count(). It holds because a runtime is live,
    // so the getter returns a real updater.
    auto& updater = static_cast<Updater&>(GameUpdater::updater());
    updater.Add(owner->callback());
    Tick other{"other"};
    updater.Add(other.callback());
    host.Frames(1);
    Engine::DestroyImmediate(owner->gameObject());
    host.Frames(2);  // would call into freed memory
    EXPECT_EQ(other.deltas.size(), 3u);
    // The deleted owner's entry has left the list too, leaving just the recorder that ran in all
    // three frames.
    EXPECT_EQ(updater.Count(), 1);
}

TEST_F(GameUpdaterTest, ResetForgetsTheHostAndItsUpdaters) {
    TestSupport::RuntimeHost host;
    Tick tick{"tick"};
    GameUpdater::updater().Add(tick.callback());
    host.Frames(1);
    GameUpdater::ResetForTests();
    // The host object is gone as soon as the reset returns, without waiting for a frame.
    EXPECT_EQ(host.runtime().scenes().dontDestroyOnLoadScene().rootCount(), 0u);
    host.Frames(1);
    EXPECT_EQ(tick.deltas.size(), 1u);
    // Asking again builds a new host and updater, which know nothing of the earlier registration,
    // so the callback has to be added anew.
    GameUpdater::updater().Add(tick.callback());
    host.Frames(1);
    EXPECT_EQ(tick.deltas.size(), 2u);
    EXPECT_EQ(host.runtime().scenes().dontDestroyOnLoadScene().rootCount(), 1u);
}

}  // namespace
