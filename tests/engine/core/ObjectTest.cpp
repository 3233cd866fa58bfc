/*
 * Checks object identity and the transform hierarchy: references to destroyed objects, poses
 * composed through parents, reparenting, lookup by path and component search. The fixture's host
 * keeps a runtime alive around each test, and the tests change the hierarchy directly, without
 * running frames. Expected poses are worked out by hand and compared within a small tolerance,
 * because they pass through float rotations.
 */
#include <gtest/gtest.h>

#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "tests/engine/core/Recorder.h"
#include "tests/support/RuntimeFixture.h"

using namespace Engine;

namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class ObjectTest : public ::testing::Test {
protected:
    TestSupport::RuntimeHost host;
};

TEST_F(ObjectTest, RefReadsNullOnceItsTargetIsGoneAndNeverRevivesOnSlotReuse) {
    GameObject* a = GameObject::Create("A");
    Ref<GameObject> ra(a);
    Ref<Transform> rt(a->transform());
    // Destroys at once, without a frame, and takes the transform along, so both references must
    // read null right away.
    DestroyImmediate(a);
    EXPECT_EQ(ra.Get(), nullptr);
    EXPECT_EQ(rt.Get(), nullptr);
    // The freed slot is taken by the next object; the old handle must still read null.
    GameObject* b = GameObject::Create("B");
    EXPECT_EQ(ra.Get(), nullptr);
    EXPECT_EQ(Ref<GameObject>(b).Get(), b);
    EXPECT_FALSE(ra == Ref<GameObject>(b));
}

TEST_F(ObjectTest, WorldPoseComposesThroughParents) {
    GameObject* p = GameObject::Create("P");
    p->transform()->SetPosition({1, 2, 3});
    p->transform()->SetRotation(Euler(0, 90, 0));
    p->transform()->SetLocalScale({2, 2, 2});
    GameObject* c = GameObject::Create("C", p->transform());
    // Scale applies first, then rotation, then position: (0, 0, 1) becomes (0, 0, 2), then (2, 0,
    // 0), then (3, 2, 3).
    c->transform()->SetLocalPosition({0, 0, 1});
    // Turning 90 degrees about y takes +z to +x.
    ExpectNear(c->transform()->position(), {3, 2, 3});
    ExpectNear(c->transform()->forward(), {1, 0, 0});
    ExpectNear(c->transform()->lossyScale(), {2, 2, 2});
    // World space matters here: the parent's own z axis points along +x, so a local move would
    // give another result.
    p->transform()->Translate(0, 0, 1, Space::World);
    ExpectNear(c->transform()->position(), {3, 2, 4});
    // The way back undoes the steps in reverse: (3, 2, 4) less (1, 2, 4) is (2, 0, 0), turned back
    // (0, 0, 2), halved (0, 0, 1).
    ExpectNear(p->transform()->InverseTransformPoint(c->transform()->position()), {0, 0, 1});
}

TEST_F(ObjectTest, SetParentKeepsWorldPoseOrLocalPoseAsAsked) {
    GameObject* p = GameObject::Create("P");
    p->transform()->SetPosition({10, 0, 0});
    GameObject* a = GameObject::Create("A");
    a->transform()->SetPosition({1, 0, 0});
    // Keeping the world pose rewrites the local one: 1 - 10 = -9.
    a->transform()->SetParent(p->transform(), true);
    ExpectNear(a->transform()->position(), {1, 0, 0});
    ExpectNear(a->transform()->localPosition(), {-9, 0, 0});
    GameObject* b = GameObject::Create("B");
    b->transform()->SetPosition({1, 0, 0});
    // Keeping the local pose moves the object in the world instead: 10 + 1 = 11.
    b->transform()->SetParent(p->transform(), false);
    ExpectNear(b->transform()->position(), {11, 0, 0});
    // Without the second argument the world pose is kept, so b stays at 11 and the parent is left
    // with one child.
    b->transform()->SetParent(nullptr);
    ExpectNear(b->transform()->position(), {11, 0, 0});
    EXPECT_EQ(p->transform()->childCount(), 1);
}

TEST_F(ObjectTest, FindWalksChildPathsAndSiblingOrderCanChange) {
    GameObject* root = GameObject::Create("Root");
    GameObject* body = GameObject::Create("Body", root->transform());
    GameObject* base = GameObject::Create("Base", body->transform());
    GameObject* other = GameObject::Create("Other", root->transform());
    // A path given to a transform starts below it, while the scene's path further down includes
    // the root's own name.
    EXPECT_EQ(root->transform()->Find("Body/Base"), base->transform());
    EXPECT_EQ(root->transform()->Find("Body/Nope"), nullptr);
    EXPECT_EQ(other->transform()->GetSiblingIndex(), 1);
    other->transform()->SetAsFirstSibling();
    EXPECT_EQ(root->transform()->GetChild(0), other->transform());
    EXPECT_EQ(host.runtime().scenes().activeScene().Find("Root/Body/Base"), base);
    // A bare name is enough to find an object at any depth here, although Base is no root.
    EXPECT_EQ(host.runtime().scenes().Find("Base"), base);
}

TEST_F(ObjectTest, ParentingUnderOwnDescendantIsRefused) {
    // A silent handler takes any assertion the refused call raises, so the test can go on to check
    // the hierarchy. The previous handler goes back in at the end, since it is set globally.
    auto previous = SetAssertHandler([](const char*, int, const std::string&) {});
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B", a->transform());
    a->transform()->SetParent(b->transform());
    EXPECT_EQ(a->transform()->parent(), nullptr);
    EXPECT_EQ(b->transform()->parent(), a->transform());
    SetAssertHandler(previous);
}

TEST_F(ObjectTest, ComponentsInChildrenComeInHierarchyOrderAndSkipInactiveUnlessAsked) {
    GameObject* root = GameObject::Create("R");
    GameObject* a = GameObject::Create("A", root->transform());
    GameObject* a1 = GameObject::Create("A1", a->transform());
    GameObject* b = GameObject::Create("B", root->transform());
    // Components are added against the hierarchy order, so a search that returned them in order of
    // creation would fail.
    for (GameObject* o : {b, a1, a, root}) {
        o->AddComponent<CoreTests::Recorder>();
    }
    a->SetActive(false);
    std::vector<CoreTests::Recorder*> found;
    root->GetComponentsInChildren(false, found);
    // A1 is left out although its own flag is still on, because its parent is off.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->name(), "R");
    EXPECT_EQ(found[1]->name(), "B");
    // Emptied so that the count of 4 below stands for the second search alone.
    found.clear();
    root->GetComponentsInChildren(true, found);
    // The order is depth first: R, A, A1, B, with A's child ahead of A's sibling.
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[1]->name(), "A");
    EXPECT_EQ(found[2]->name(), "A1");
    // The inactive rule covers the object the search starts from as well, so A does not find its
    // own component.
    EXPECT_EQ(a->GetComponentInChildren<CoreTests::Recorder>(false), nullptr);
    EXPECT_EQ(a->GetComponentInChildren<CoreTests::Recorder>(true)->name(), "A");
}

}  // namespace
