/*
 * Checks how the camera maps between world points, screen points and rays, and which camera counts
 * as the main one. The fixture fixes the screen at 720 by 1280, and the expected pixel values are
 * derived from that size. Cameras live on game objects: the round-trip test builds its own to vary
 * pose, projection and viewport, while the others mostly use MakeCamera, which also gives the
 * MainCamera tag.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "tests/engine/render/RenderScenes.h"
#include "tests/support/RuntimeFixture.h"

using namespace Engine;

namespace {

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override { Screen::SetSize(720, 1280); }
    TestSupport::RuntimeHost host;
};

// Takes the part of v along the ray away and measures what is left, which needs a direction of
// length 1. With v = (3, 0, 4) and direction (0, 0, 1), the dot product is 4, (3, 0, 0) remains
// and the distance is 3.
float DistanceToRay(const Ray& ray, const Vector3& p) {
    const Vector3 v = p - ray.origin;
    return glm::length(v - ray.direction * glm::dot(v, ray.direction));
}

TEST_F(CameraTest, ScreenPointsAndRaysRoundTrip) {
    struct Case {
        const char* name;
        bool ortho;
        Vector3 position;
        Vector3 euler;
        Vector4 rect;
    };
    const Case cases[] = {
        {"straight ahead", false, {0, 0, 0}, {0, 0, 0}, {0, 0, 1, 1}},
        {"behind and above the hero", false, {0, 6, -9}, {25, 0, 0}, {0, 0, 1, 1}},
        {"turned and rolled", false, {3, 2, 1}, {10, 70, 15}, {0, 0, 1, 1}},
        {"right half of the screen", false, {0, 1, -5}, {5, -20, 0}, {0.5f, 0, 0.5f, 1}},
        {"orthographic", true, {1, 10, -3}, {60, 10, 0}, {0, 0, 1, 1}},
    };
    // Given in the camera's own space, where z is the distance ahead, so each point lies in front
    // of the camera in all cases.
    const Vector3 points[] = {{0, 0, 10}, {2.5f, -1, 7}, {-4, 3, 20}, {1, 1, 3}, {0.5f, 0.2f, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* go = GameObject::Create("Camera");
        go->transform()->SetPosition(c.position);
        go->transform()->SetEulerAngles(c.euler);
        auto* cam = go->AddComponent<Camera>();
        cam->SetOrthographic(c.ortho);
        cam->SetOrthographicSize(8.f);
        cam->SetRect(c.rect);
        for (Vector3 local : points) {
            const Vector3 world = go->transform()->TransformPoint(local);
            const Vector3 s = cam->WorldToScreenPoint(world);
            // The camera object has no scale, so local z is also the depth that the screen point
            // must carry.
            EXPECT_NEAR(s.z, local.z, 1e-3f);
            // The allowed error grows with depth, because a small angular error moves a far point
            // further: 0.003 at depth 3, 0.06 at depth 60.
            EXPECT_LT(DistanceToRay(cam->ScreenPointToRay(Vector2(s)), world), 1e-3f * local.z);
            const Vector3 back = cam->ScreenToWorldPoint(s);
            EXPECT_LT(glm::distance(back, world), 1e-3f * local.z);
        }
        // Removes the camera at once, so it is gone before the next case makes its own.
        DestroyImmediate(go);
    }
}

TEST_F(CameraTest, ScreenAxesFollowTheWorld) {
    // A camera behind the hero looking down the track (+z): right is +x on screen, up is +y.
    Camera* cam = RenderTests::MakeCamera({0, 0, -10}, Vectors::forward);
    // A point on the view axis lands at half of 720 and half of 1280, with depth 0 - (-10) = 10.
    const Vector3 centre = cam->WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(centre.x, 360.f, 1e-3f);
    EXPECT_NEAR(centre.y, 640.f, 1e-3f);
    EXPECT_NEAR(centre.z, 10.f, 1e-4f);
    EXPECT_GT(cam->WorldToScreenPoint({1, 0, 0}).x, centre.x);
    EXPECT_GT(cam->WorldToScreenPoint({0, 1, 0}).y, centre.y);
    // The vertical field of view spans the screen's height.
    const float top = 10.f * std::tan(glm::radians(30.f));
    // Half of a 60 degree view at depth 10 reaches 10 * tan(30°), about 5.77 units up, which is
    // the top edge.
    EXPECT_NEAR(cam->WorldToScreenPoint({0, top, 0}).y, 1280.f, 1e-2f);
    // Pixel (0, 0) is the lower left corner since screen y grows upwards, so the ray leans left
    // and down.
    const Ray ray = cam->ScreenPointToRay({0.f, 0.f});
    EXPECT_LT(ray.direction.x, 0.f);
    EXPECT_LT(ray.direction.y, 0.f);
    EXPECT_GT(ray.direction.z, 0.f);
    EXPECT_NEAR(glm::length(ray.direction), 1.f, 1e-5f);
}

TEST_F(CameraTest, ProjectionOffsetMovesThePictureAndResets) {
    Camera* cam = RenderTests::MakeCamera({0, 0, -10}, Vectors::forward);
    const Vector3 before = cam->WorldToScreenPoint({1, 2, 3});
    const Matrix4x4 saved = cam->projectionMatrix();

    // Clip-space offsets: 2 units are the whole viewport.
    cam->SetProjectionOffset({0.1f, -0.05f});
    const Vector3 shifted = cam->WorldToScreenPoint({1, 2, 3});
    // Half of 0.1 is 5% of the width, 36 pixels; half of -0.05 is 2.5% of the height, 32 pixels
    // down.
    EXPECT_NEAR(shifted.x - before.x, 0.05f * 720.f, 1e-2f);
    EXPECT_NEAR(shifted.y - before.y, -0.025f * 1280.f, 1e-2f);
    EXPECT_NEAR(shifted.z, before.z, 1e-5f);
    cam->SetProjectionOffset({0.f, 0.f});

    // A shake as the camera manager makes it: a translation after the saved projection.
    cam->SetProjectionMatrix(glm::translate(Matrix4x4(1.f), Vector3(0.02f, 0.f, 0.f)) * saved);
    // Multiplied from the left, the translation grows with clip w and the perspective divide takes
    // w out again. The shift is therefore 0.02 / 2 * 720 = 7.2 pixels at any depth.
    EXPECT_NEAR(cam->WorldToScreenPoint({1, 2, 3}).x - before.x, 0.01f * 720.f, 1e-2f);
    cam->ResetProjectionMatrix();
    EXPECT_NEAR(cam->WorldToScreenPoint({1, 2, 3}).x, before.x, 1e-4f);
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    GameObject* ui = GameObject::Create("UI Camera");
    ui->AddComponent<Camera>();
    // An enabled camera without the tag does not count, so there is no main camera yet.
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* first = RenderTests::MakeCamera({0, 0, 0}, Vectors::forward, "First");
    Camera* second = RenderTests::MakeCamera({0, 0, 0}, Vectors::forward, "Second");
    EXPECT_EQ(Camera::main(), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    first->SetEnabled(true);
    EXPECT_EQ(Camera::main(), second);  // enabled again, it joins the end
    second->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), first);
    // The UI camera and the first one remain; the camera on the inactive object is left out.
    EXPECT_EQ(Camera::allCameras().size(), 2u);
}

}  // namespace
