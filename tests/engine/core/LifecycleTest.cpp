/*
 * Pins down the exact order in which behaviours receive their hooks. Each test builds a small
 * hierarchy of Recorders, changes activation, enabling, parentage or lifetime, runs frames on the
 * host, and compares the shared call log with the expected sequence. Awake, OnEnable and OnDisable
 * happen inside the call that causes them, while Start waits for a frame and Destroy for the end
 * of one. Many tests clear the log after their setup, so that only the hooks under test remain.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "tests/engine/core/Recorder.h"
#include "tests/support/RuntimeFixture.h"

using namespace Engine;
using CoreTests::Calls;
using CoreTests::Recorder;

namespace {

class LifecycleTest : public ::testing::Test {
protected:
    // The log is one static list for the whole program, so entries left by an earlier test would
    // otherwise count here.
    void SetUp() override { Calls().clear(); }
    TestSupport::RuntimeHost host;
};

// Turns literals into the same type as the log, so that EXPECT_EQ can compare the two and print
// both on failure.
std::vector<std::string> V(std::initializer_list<const char*> l) {
    return {l.begin(), l.end()};
}

TEST_F(LifecycleTest, AddingToActiveObjectRunsAwakeEnableThenStartBeforeFirstUpdate) {
    GameObject* a = GameObject::Create("A");
    a->AddComponent<Recorder>();
    // No frame has run yet: AddComponent itself calls Awake and OnEnable on an active object.
    EXPECT_EQ(Calls(), V({"A.Awake", "A.OnEnable"}));
    host.Frames(2);
    EXPECT_EQ(Calls(), V({"A.Awake", "A.OnEnable", "A.Start", "A.Update", "A.LateUpdate",
                          "A.Update", "A.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectGetsNoCallbacksUntilActivated) {
    GameObject* a = GameObject::Create("A");
    a->SetActive(false);
    auto* r = a->AddComponent<Recorder>();
    host.Frames(1);
    EXPECT_TRUE(Calls().empty());
    a->SetActive(true);
    host.Frames(1);
    EXPECT_EQ(Calls(), V({"A.Awake", "A.OnEnable", "A.Start", "A.Update", "A.LateUpdate"}));
    Calls().clear();
    a->SetActive(false);
    a->SetActive(true);
    // Awake belongs to the first activation only; switching off and on again repeats just the
    // enable pair.
    EXPECT_EQ(Calls(), V({"A.OnDisable", "A.OnEnable"}));
    EXPECT_TRUE(r->isActiveAndEnabled());
}

TEST_F(LifecycleTest, DisabledBehaviourAwakesButStartsOnlyWhenEnabled) {
    GameObject* a = GameObject::Create("A");
    // The object is off first so that the component can be disabled before it wakes; on an active
    // object AddComponent would already have called OnEnable.
    a->SetActive(false);
    auto* r = a->AddComponent<Recorder>();
    r->SetEnabled(false);
    a->SetActive(true);
    host.Frames(1);
    EXPECT_EQ(Calls(), V({"A.Awake"}));
    r->SetEnabled(true);
    host.Frames(1);
    EXPECT_EQ(Calls(), V({"A.Awake", "A.OnEnable", "A.Start", "A.Update", "A.LateUpdate"}));
}

TEST_F(LifecycleTest, ChildrenFollowTheirParentsActivation) {
    GameObject* p = GameObject::Create("P");
    GameObject* c = GameObject::Create("C", p->transform());
    c->AddComponent<Recorder>();
    Calls().clear();
    p->SetActive(false);
    EXPECT_FALSE(c->activeInHierarchy());
    EXPECT_TRUE(c->activeSelf());
    // With the parent off this changes only the child's own flag and calls no hook, but it keeps
    // the child off when the parent comes back.
    c->SetActive(false);
    p->SetActive(true);
    EXPECT_EQ(Calls(), V({"C.OnDisable"}));
    c->SetActive(true);
    EXPECT_EQ(Calls(), V({"C.OnDisable", "C.OnEnable"}));
}

TEST_F(LifecycleTest, ObjectCreatedDuringUpdateStartsNextFrame) {
    GameObject* a = GameObject::Create("A");
    auto* r = a->AddComponent<Recorder>();
    host.Frames(1);
    Calls().clear();
    r->onUpdate = [](Recorder& self) {
        // Runs once only, or the second frame would create another B.
        self.onUpdate = nullptr;
        GameObject::Create("B")->AddComponent<Recorder>();
    };
    host.Frames(2);
    // B wakes inside A's Update but gets no Update or LateUpdate in that frame. Its Start opens
    // the next frame, ahead of A's Update.
    EXPECT_EQ(Calls(), V({"A.Update", "B.Awake", "B.OnEnable", "A.LateUpdate", "B.Start",
                          "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}));
}

TEST_F(LifecycleTest, DisabledMidFrameSkipsTheRestOfTheFrame) {
    auto* a = GameObject::Create("A")->AddComponent<Recorder>();
    auto* b = GameObject::Create("B")->AddComponent<Recorder>();
    host.Frames(1);
    Calls().clear();
    a->onUpdate = [b](Recorder& self) {
        self.onUpdate = nullptr;
        b->SetEnabled(false);
    };
    host.Frames(1);
    // B was due after A in this frame. Being disabled takes both its Update and its LateUpdate
    // away, while OnDisable comes at once.
    EXPECT_EQ(Calls(), V({"A.Update", "B.OnDisable", "A.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyWaitsForTheEndOfTheFrameThenDisablesAndDestroys) {
    GameObject* p = GameObject::Create("P");
    p->AddComponent<Recorder>();
    GameObject* c = GameObject::Create("C", p->transform());
    c->AddComponent<Recorder>();
    host.Frames(1);
    Calls().clear();
    Ref<GameObject> pref(p), cref(c);
    p->GetComponent<Recorder>()->onUpdate = [](Recorder& self) {
        self.onUpdate = nullptr;
        Destroy(self.gameObject());
    };
    host.Frames(1);
    // Destroy only queues the object, so parent and child both finish the frame. Then the whole
    // tree is disabled, parent first, before the first OnDestroy, so no OnDestroy sees a part of
    // the tree still enabled.
    EXPECT_EQ(Calls(), V({"P.Update", "C.Update", "P.LateUpdate", "C.LateUpdate", "P.OnDisable",
                          "C.OnDisable", "P.OnDestroy", "C.OnDestroy"}));
    EXPECT_FALSE(pref);
    EXPECT_FALSE(cref);
    EXPECT_TRUE(pref.IsDestroyed());
}

// DestroyImmediate, unlike Destroy, calls OnDisable and OnDestroy within the call, so B gets
// neither Update nor LateUpdate in this frame.
TEST_F(LifecycleTest, DestroyedDuringUpdateAfterOthersUpdateStillSeesItsOwnFrame) {
    auto* a = GameObject::Create("A")->AddComponent<Recorder>();
    auto* b = GameObject::Create("B")->AddComponent<Recorder>();
    host.Frames(1);
    Calls().clear();
    a->onUpdate = [b](Recorder& self) {
        self.onUpdate = nullptr;
        DestroyImmediate(b->gameObject());
    };
    host.Frames(1);
    EXPECT_EQ(Calls(), V({"A.Update", "B.OnDisable", "B.OnDestroy", "A.LateUpdate"}));
}

TEST_F(LifecycleTest, DelayedDestroyCountsGameTime) {
    GameObject* a = GameObject::Create("A");
    Ref<GameObject> ref(a);
    Destroy(a, 1.0f);
    // The one-second delay must end after frame 59 and by frame 61, which leaves a frame of slack
    // for rounding in the summed time.
    host.Frames(59);
    EXPECT_TRUE(ref);
    host.Frames(2);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyingAComponentKeepsTheObject) {
    GameObject* a = GameObject::Create("A");
    auto* r = a->AddComponent<Recorder>();
    Ref<Recorder> rref(r);
    Destroy(r);
    host.Frames(1);
    EXPECT_FALSE(rref);
    EXPECT_EQ(a->GetComponent<Recorder>(), nullptr);
    // The component was destroyed before its first frame, yet it still gets Start and both
    // updates, because the removal waits for the end of that frame.
    EXPECT_EQ(Calls(), V({"A.Awake", "A.OnEnable", "A.Start", "A.Update", "A.LateUpdate",
                          "A.OnDisable", "A.OnDestroy"}));
}

TEST_F(LifecycleTest, AnErrorInOneHookDoesNotStopTheOthers) {
    auto* a = GameObject::Create("A")->AddComponent<Recorder>();
    GameObject::Create("B")->AddComponent<Recorder>();
    // A was created first and so updates first; B's Update can only appear in the log if the loop
    // survives the exception.
    a->onUpdate = [](Recorder&) { throw std::runtime_error("boom"); };
    host.Frames(1);
    EXPECT_NE(std::find(Calls().begin(), Calls().end(), "B.Update"), Calls().end());
    EXPECT_TRUE(Log::CapturedContains("boom", LogLevel::Error));
}

TEST_F(LifecycleTest, AnActivatedTreeIsActiveThroughoutBeforeTheFirstAwake) {
    GameObject* p = GameObject::Create("P");
    p->SetActive(false);
    GameObject* c = GameObject::Create("C", p->transform());
    c->AddComponent<Recorder>();
    // Added after the child's component, yet it wakes first: the order follows the hierarchy, not
    // the order of adding.
    auto* parent = p->AddComponent<Recorder>();
    Recorder* found = nullptr;
    parent->onAwake = [&](Recorder& self) {
        // The parent's first component woke first; its child's has not yet.
        found = self.transform()->GetChild(0)->GetComponent<Recorder>();
        EXPECT_TRUE(self.transform()->GetChild(0)->gameObject()->activeInHierarchy());
    };
    Calls().clear();
    p->SetActive(true);
    EXPECT_NE(found, nullptr);
    // The search begins at the object itself, so the parent's own component comes before the
    // child's.
    EXPECT_EQ(p->GetComponentInChildren<Recorder>(false), parent);
    EXPECT_EQ(Calls(), V({"P.Awake", "P.OnEnable", "C.Awake", "C.OnEnable"}));
}

TEST_F(LifecycleTest, AChildSwitchedOffByItsParentsAwakeGetsNoHooks) {
    GameObject* p = GameObject::Create("P");
    p->SetActive(false);
    GameObject* c = GameObject::Create("C", p->transform());
    c->AddComponent<Recorder>();
    auto* parent = p->AddComponent<Recorder>();
    // The child already counts as active when this runs, so activation has to look at its state
    // again before calling its hooks.
    parent->onAwake = [](Recorder& self) {
        self.transform()->GetChild(0)->gameObject()->SetActive(false);
    };
    Calls().clear();
    p->SetActive(true);
    EXPECT_EQ(Calls(), V({"P.Awake", "P.OnEnable"}));
    EXPECT_FALSE(c->activeInHierarchy());
}

TEST_F(LifecycleTest, ReparentingUnderAnInactiveParentDisables) {
    GameObject* off = GameObject::Create("Off");
    off->SetActive(false);
    GameObject* a = GameObject::Create("A");
    a->AddComponent<Recorder>();
    Calls().clear();
    // Nobody calls SetActive on A: the move alone makes it inactive in the hierarchy, and
    // OnDisable follows at once.
    a->transform()->SetParent(off->transform());
    EXPECT_FALSE(a->activeInHierarchy());
    EXPECT_EQ(Calls(), V({"A.OnDisable"}));
}

}  // namespace
