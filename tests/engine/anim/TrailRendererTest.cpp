#include <gtest/gtest.h>

#include "engine/anim/TrailRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSubsystem.h"
#include "tests/engine/anim/AnimScenes.h"
#include "tests/engine/render/RenderScenes.h"
#include "tests/support/RuntimeFixture.h"

using namespace Engine;

namespace {

class TrailRendererTest : public ::testing::Test {
protected:
    TrailRendererTest() {
        AnimTests::AddAnimationSystem(host.runtime());
        hero = GameObject::Create("Hero")->transform();
        trail = GameObject::Create("Trail", hero)->AddComponent<TrailRenderer>();
        trail->SetTime(0.5f);
        trail->SetMinVertexDistance(0.1f);
        trail->SetStartWidth(0.4f);
        trail->SetEndWidth(0.f);
        trail->SetStartColor({1.f, 1.f, 1.f, 1.f});
        trail->SetEndColor({1.f, 1.f, 1.f, 0.f});
    }
    /// Runs along +z at `speed` metres per second for `seconds`.
    void Run(float speed, double seconds) {
        const auto frames = int64_t(std::llround(seconds * 60.0));
        for (int64_t i = 0; i < frames; ++i) {
            hero->Translate(0.f, 0.f, speed / 60.f, Space::World);
            host.Frames(1);
        }
    }

    TestSupport::RuntimeHost host;
    Transform* hero = nullptr;
    TrailRenderer* trail = nullptr;
};

TEST_F(TrailRendererTest, LaysPointsAsItMovesAndLetsThemExpire) {
    Run(3.3f, 1.0);  // 5.5 cm a frame: a point every second frame, each living 0.5 s
    EXPECT_NEAR(trail->positionCount(), 15, 1);
    for (int i = 1; i < trail->positionCount(); ++i) {
        EXPECT_NEAR(trail->GetPosition(i).z - trail->GetPosition(i - 1).z, 0.11f, 1e-4f);
    }
    EXPECT_NEAR(hero->position().z - trail->GetPosition(0).z, 1.65f, 0.12f);
    // Standing still, the old points drain away and one stays where the hero stands.
    host.Seconds(0.6);
    ASSERT_EQ(trail->positionCount(), 1);
    EXPECT_EQ(trail->GetPosition(0), hero->position());
    // Not emitting: nothing is laid while moving, and that last point expires too.
    trail->SetEmitting(false);
    Run(3.3f, 0.6);
    EXPECT_EQ(trail->positionCount(), 0);
}

TEST_F(TrailRendererTest, AHiddenTrailStartsAfreshWhenShown) {
    Run(3.3f, 0.3);
    ASSERT_GT(trail->positionCount(), 4);
    trail->gameObject()->SetActive(false);
    hero->SetPosition({10.f, 0.f, 50.f});  // the hero jumps while the trail is hidden
    host.Frames(2);
    trail->gameObject()->SetActive(true);
    host.Frames(1);
    ASSERT_EQ(trail->positionCount(), 1);
    EXPECT_EQ(trail->GetPosition(0), hero->position());
}

TEST_F(TrailRendererTest, TheRibbonFacesTheCameraAndNarrowsToItsTail) {
    RenderSubsystem& render = RenderTests::AddNullRenderer(host.runtime());
    Camera* camera =
        RenderTests::MakeCamera({4.f, 2.f, 0.f}, glm::normalize(Vector3(-1, -0.3f, 0.3f)));
    Run(3.3f, 0.4);
    host.Frames(1);
    EXPECT_EQ(render.lastFrame().drawCalls, 1);
    const Mesh& mesh = trail->mesh();
    const auto& v = mesh.vertices();
    ASSERT_GE(v.size(), 8u);
    ASSERT_EQ(mesh.triangleCount(), v.size() - 2);
    // Pairs run from the oldest point to the head: the newest pair is (nearly) the full width
    // and opaque, the oldest one nearly gone.
    const size_t last = v.size() - 2;
    EXPECT_NEAR(glm::distance(v[last].position, v[last + 1].position), 0.4f, 0.02f);
    EXPECT_GT(v[last].color.a, 240);
    EXPECT_LT(glm::distance(v[0].position, v[1].position), 0.12f);
    EXPECT_LT(v[0].color.a, 80);
    for (size_t i = 0; i + 1 < v.size(); i += 2) {
        const Vector3 across = glm::normalize(v[i + 1].position - v[i].position);
        const Vector3 middle = (v[i].position + v[i + 1].position) * 0.5f;
        const Vector3 toCamera = glm::normalize(camera->transform()->position() - middle);
        EXPECT_NEAR(glm::dot(across, toCamera), 0.f, 1e-3f);
        EXPECT_NEAR(across.z, 0.f, 1e-4f) << "across the direction of travel";
    }
}

}  // namespace
