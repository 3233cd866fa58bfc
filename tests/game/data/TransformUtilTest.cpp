/*
 * Checks how ExtractObjects takes the objects that carry a given component out of a hierarchy,
 * reports them through a delegate and gives them a lifetime in seconds. Its return value is pinned
 * too: the root if it stays, null if the emptied root is to be destroyed. The tests that expect or
 * rule out a destruction step a RuntimeHost first and watch the objects through Ref, which can
 * tell that its target is gone.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/data/TransformUtil.h"
#include "tests/support/RuntimeFixture.h"

using namespace Quorvel::Tobrivanto;
using namespace Engine;

namespace {

// An empty marker: carrying it is all that makes an object a piece.
struct Piece : Component {};

// Collects names in the order of the calls. The delegate is bound to the address of this object,
// which must therefore outlive the extraction.
struct Extracted {
    std::vector<std::string> names;
    void Add(Transform* t) { names.push_back(t->gameObject()->name()); }
};

// Root ─┬─ A (piece) ── A1 (piece, must not be visited)
//       ├─ B ─┬─ B1 (piece)
//       │     └─ B2
//       └─ C (piece)
GameObject* BuildTree() {
    GameObject* root = GameObject::Create("Root");
    // Root, B and B1 are each offset along a different axis, which puts B1 at (1, 2, 10) in the
    // world; a parent offset lost while detaching would show as a zero.
    root->transform()->SetPosition({0.f, 0.f, 10.f});
    GameObject* a = GameObject::Create("A", root->transform());
    a->AddComponent<Piece>();
    GameObject::Create("A1", a->transform())->AddComponent<Piece>();
    GameObject* b = GameObject::Create("B", root->transform());
    b->transform()->SetLocalPosition({1.f, 0.f, 0.f});
    GameObject* b1 = GameObject::Create("B1", b->transform());
    b1->AddComponent<Piece>();
    b1->transform()->SetLocalPosition({0.f, 2.f, 0.f});
    GameObject::Create("B2", b->transform());
    GameObject::Create("C", root->transform())->AddComponent<Piece>();
    return root;
}

TEST(TransformUtilTest, PiecesAreDetachedInDepthFirstOrderKeepingTheirWorldPose) {
    TestSupport::RuntimeHost host;
    GameObject* root = BuildTree();
    Extracted seen;
    // Looked up before the extraction, because the paths to detached pieces no longer resolve
    // afterwards.
    Transform* a = root->transform()->Find("A");
    Transform* b1 = root->transform()->Find("B/B1");
    Transform* result = TransformUtil::ExtractObjects<Piece>(
        root->transform(), 0.f, true, Delegate<void(Transform*)>(&seen, &Extracted::Add));
    // B and B2 still hang under the root, so it is returned even though the third argument is
    // true.
    EXPECT_EQ(result, root->transform());
    EXPECT_EQ(seen.names, (std::vector<std::string>{"A", "B1", "C"}));
    EXPECT_EQ(b1->parent(), nullptr);
    EXPECT_EQ(b1->position(), Vector3(1.f, 2.f, 10.f));
    EXPECT_EQ(root->transform()->Find("A"), nullptr);
    EXPECT_NE(root->transform()->Find("B/B2"), nullptr);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_NE(a->Find("A1"), nullptr);  // a piece keeps its own children
}

TEST(TransformUtilTest, AnEmptiedRootIsDestroyedAndPiecesLiveTheirLifetime) {
    TestSupport::RuntimeHost host;
    GameObject* root = GameObject::Create("Root");
    Ref<GameObject> piece = GameObject::Create("P", root->transform());
    piece->AddComponent<Piece>();
    Ref<GameObject> rootRef = root;
    // The piece was the root's one child, so the result is null at once; the destruction itself is
    // checked after a frame.
    EXPECT_EQ(TransformUtil::ExtractObjects<Piece>(root->transform(), 0.5f, true), nullptr);
    host.Frames(1);
    EXPECT_TRUE(rootRef.IsDestroyed());
    ASSERT_TRUE(piece);
    EXPECT_EQ(piece->transform()->parent(), nullptr);
    // Together with the first frame this passes the lifetime of 0.5 s, which the piece had
    // outlived until now.
    host.Seconds(0.6);
    EXPECT_TRUE(piece.IsDestroyed());
}

TEST(TransformUtilTest, ARootThatIsAPieceIsReportedAndReturned) {
    TestSupport::RuntimeHost host;
    GameObject* parent = GameObject::Create("Parent");
    GameObject* root = GameObject::Create("Root", parent->transform());
    root->AddComponent<Piece>();
    Ref<GameObject> rootRef = root;
    Extracted seen;
    Transform* result = TransformUtil::ExtractObjects<Piece>(
        root->transform(), 0.f, true, Delegate<void(Transform*)>(&seen, &Extracted::Add));
    // The frame lets a pending destruction take effect. The root survives it because it is a piece
    // itself, although the third argument is true.
    host.Frames(1);
    ASSERT_TRUE(rootRef);
    EXPECT_EQ(result, root->transform());
    EXPECT_EQ(root->transform()->parent(), nullptr);
    EXPECT_EQ(seen.names, (std::vector<std::string>{"Root"}));
    // Without pieces and without asking, the root stays.
    GameObject* plain = GameObject::Create("Plain");
    EXPECT_EQ(TransformUtil::ExtractObjects<Piece>(plain->transform(), 0.f, false),
              plain->transform());
}

}  // namespace
