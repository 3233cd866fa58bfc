/*
 * Checks the world-space box that BoundsUtil::GetBounds builds around an object and everything
 * below it. Each test sets up a RuntimeHost first, then builds a small hierarchy and compares the
 * two corners of the box with values worked out by hand. Covered are turned, inactive, detached,
 * renderer-less and null objects.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "game/data/BoundsUtil.h"
#include "tests/support/RuntimeFixture.h"

using namespace Quorvel::Tobrivanto;
using namespace Engine;

namespace {

// Allows 1e-5 per axis, because rotations and scales leave small rounding errors.
void ExpectBox(const Bounds& b, const Vector3& min, const Vector3& max) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(b.min()[i], min[i], 1e-5f) << "min axis " << i;
        EXPECT_NEAR(b.max()[i], max[i], 1e-5f) << "max axis " << i;
    }
}

TEST(BoundsUtilTest, TheBoxHoldsEveryRendererBelowInactiveOnesIncluded) {
    TestSupport::RuntimeHost host;
    GameObject* root = GameObject::Create("Root");
    root->transform()->SetPosition({0.f, 0.f, 100.f});
    GameObject* body = CreatePrimitive(PrimitiveType::Box, "Body", nullptr, root->transform());
    // The unit box scaled by 2, 4 and 2 reaches 1, 2 and 1 from the root, so z runs from 99 to
    // 101. The hand, of radius 0.5 at x = 3, pushes the far side to 3.5.
    body->transform()->SetLocalScale({2.f, 4.f, 2.f});  // 2 x 4 x 2 around the root
    GameObject* arm = GameObject::Create("Arm", root->transform());
    arm->transform()->SetLocalPosition({3.f, 0.f, 0.f});
    GameObject* hand = CreatePrimitive(PrimitiveType::Sphere, "Hand", nullptr, arm->transform());
    arm->SetActive(false);
    ExpectBox(BoundsUtil::GetBounds(root), {-1.f, -2.f, 99.f}, {3.5f, 2.f, 101.f});

    // A turned root turns the boxes with it: the body lies along x.
    root->transform()->SetEulerAngles({0.f, 0.f, 90.f});
    hand->SetActive(true);
    // A quarter turn about z swaps the extents: 2 along x, 1 along y.
    ExpectBox(BoundsUtil::GetBounds(body), {-2.f, -1.f, 99.f}, {2.f, 1.f, 101.f});
}

TEST(BoundsUtilTest, ATemplatePrototypeOutsideAnySceneIsMeasured) {
    TestSupport::RuntimeHost host;
    auto prototype = GameObject::CreateDetached("Model");
    prototype->transform()->SetLocalScale({150.f, 150.f, 150.f});
    prototype->AddComponent<MeshFilter>()->SetMesh(PrimitiveMesh(PrimitiveType::Box));
    prototype->AddComponent<MeshRenderer>();
    ExpectBox(BoundsUtil::GetBounds(prototype.get()), {-75.f, -75.f, -75.f}, {75.f, 75.f, 75.f});
}

// The empty box lies at the world origin, not at the object's position of 5, 5, 5.
TEST(BoundsUtilTest, NoRendererGivesTheEmptyBoxAtTheOrigin) {
    TestSupport::RuntimeHost host;
    GameObject* empty = GameObject::Create("Empty");
    empty->transform()->SetPosition({5.f, 5.f, 5.f});
    GameObject::Create("Child", empty->transform());
    ExpectBox(BoundsUtil::GetBounds(empty), {0.f, 0.f, 0.f}, {0.f, 0.f, 0.f});
    ExpectBox(BoundsUtil::GetBounds(nullptr), {0.f, 0.f, 0.f}, {0.f, 0.f, 0.f});
}

}  // namespace
