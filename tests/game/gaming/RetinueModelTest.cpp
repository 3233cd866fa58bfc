// The follower model as content: its body and collider as the physics matrix expects them,
// every state the game plays, and its poses drawn on Mesa through SDL's offscreen driver.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "app/Modules.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"
#include "game/configs/GameConfigs.h"
#include "game/configs/GameLayers.h"
#include "game/gaming/Retinue.h"
#include "tests/engine/render/RenderScenes.h"
#include "tests/support/RuntimeFixture.h"

using namespace Engine;
using Quorvel::Tobrivanto::GameConfigs;
using Quorvel::Tobrivanto::GameLayers;
using Quorvel::Tobrivanto::Gaming::Retinue;

namespace {

constexpr const char* kModel = "character/retinue";

class RetinueModelTest : public ::testing::Test {
protected:
    RetinueModelTest() { Tobrivanto::App::RegisterComponentTypes(); }
    // Templates cached past the test would outlive the engine's object table at exit.
    ~RetinueModelTest() override {
        GameConfigs::Reset();
        Resources::ClearCache();
    }

    TestSupport::RuntimeHost host;
};

// The top of the model's renderers above its feet, units.
float ModelTop(const GameObject& model) {
    std::vector<MeshRenderer*> renderers;
    model.GetComponentsInChildren(true, renderers);
    float top = -1e9f;
    for (const MeshRenderer* r : renderers) {
        top = std::max(top, r->bounds().max().y);
    }
    return top - model.transform()->position().y;
}

TEST_F(RetinueModelTest, AFrozenRoleBodyThatKnowsEveryStateTheGamePlays) {
    std::shared_ptr<Prefab> model = Resources::Load<Prefab>(kModel);
    ASSERT_NE(model, nullptr);
    GameObject* go = Instantiate(*model, {0.f, 0.f, 0.f}, kIdentityRotation);
    auto* retinue = go->GetComponent<Retinue>();
    ASSERT_NE(retinue, nullptr);

    // It meets what the hero meets: the ground, obstacles, creatures, pick-ups; the layer
    // keeps it apart from the hero, the other followers and bullets.
    EXPECT_EQ(go->layer(), GameLayers::Role);
    const auto* capsule = go->GetComponent<CapsuleCollider>();
    ASSERT_NE(capsule, nullptr);
    EXPECT_FALSE(capsule->isTrigger());
    ASSERT_NE(retinue->rigidbody(), nullptr);
    EXPECT_TRUE(retinue->rigidbody()->isKinematic()) << "followers stand frozen until freed";
    EXPECT_TRUE(retinue->rigidbody()->freezeRotation()) << "only its facing turns it";
    // The capsule stands on the feet and covers the figure.
    EXPECT_NEAR(capsule->center().y - capsule->height() / 2.f, 0.f, 1e-4f);
    const float top = ModelTop(*go);
    EXPECT_GT(top, 1.35f);
    EXPECT_LT(top, 1.6f) << "a little smaller than a hero";
    EXPECT_NEAR(capsule->height(), top, 0.1f);

    const Animator* animator = retinue->m_Animator.Get();
    ASSERT_NE(animator, nullptr);
    std::set<std::string> wanted{"run", "lose", "dance"};
    for (const auto& action : GameConfigs::instance().RoleActionData().items()) {
        if (action.ani_name() && !action.ani_name()->empty()) {
            wanted.insert(*action.ani_name());
        }
    }
    for (const std::string& state : wanted) {
        EXPECT_TRUE(animator->HasState(0, state)) << state;
    }
    for (const AnimatorState& state : animator->states()) {
        ASSERT_NE(state.clip, nullptr) << state.name;
        EXPECT_EQ(state.clip->isLooping(), state.name != "lose") << state.name;
    }
}

bool Bluish(Color32 c) {
    return c.b > c.r + 40 && c.b > c.g;
}

std::string Describe(Color32 c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

TEST_F(RetinueModelTest, ThePosesReadOnScreen) {
    RenderTests::OffscreenGl gl(host.runtime());
    ASSERT_EQ(gl.error(), "");
    host.runtime().AddSubsystem(std::make_unique<AnimationSystem>());

    GameObject::Create("Sun")->AddComponent<Light>()->transform()->SetEulerAngles(
        {45.f, 200.f, 0.f});
    GameObject::Create("Environment")
        ->AddComponent<RenderSettings>()
        ->SetAmbientLight({0.45f, 0.45f, 0.5f, 1.f});
    const Color background{0.08f, 0.09f, 0.12f, 1.f};
    Camera* camera =
        RenderTests::MakeCamera({0.f, 5.5f, 7.f}, glm::normalize(Vector3(0.f, -4.8f, -8.25f)));
    camera->SetClearFlags(CameraClearFlags::SolidColor);
    camera->SetBackgroundColor(background);
    auto floorMaterial = std::make_shared<Material>(Shader::Lit(), "Floor");
    floorMaterial->SetColor({0.42f, 0.45f, 0.4f, 1.f});
    CreatePrimitive(PrimitiveType::Plane, "Floor", floorMaterial)
        ->transform()
        ->SetLocalScale({1.f, 1.f, 1.f});

    // Each pose held part way through its clip, the figures facing the camera in two rows.
    struct Pose {
        const char* state;
        float time;
        GameObject* go = nullptr;
    };
    Pose poses[] = {{"idle", 0.25f},  {"run", 0.3f}, {"dance_wave", 0.25f},
                    {"dance", 0.25f}, {"lose", 1.f}, {"dance_spin", 0.3f}};
    std::shared_ptr<Prefab> model = Resources::Load<Prefab>(kModel);
    ASSERT_NE(model, nullptr);
    for (size_t i = 0; i < std::size(poses); ++i) {
        const Vector3 at(-1.5f + 1.5f * float(i % 3), 0.f, i < 3 ? -2.5f : 0.f);
        poses[i].go = Instantiate(*model, at, kIdentityRotation);
        auto* animator = poses[i].go->GetComponent<Retinue>()->m_Animator.Get();
        animator->Play(poses[i].state, 0, poses[i].time);
        animator->SetSpeed(0.f);
    }
    host.Frames(3);
    Image image;
    ASSERT_TRUE(gl.render()->ReadPixels(image));
    std::ofstream(RenderTests::ArtifactPath("retinue-poses.png"), std::ios::binary)
        << *EncodePng(image);

    auto pixel = [&](const Vector3& world) {
        const Vector3 s = camera->WorldToScreenPoint(world);
        return image.PixelFromBottom(int(s.x), int(s.y));
    };
    auto part = [](GameObject* root, const char* path) { return root->transform()->Find(path); };
    for (const Pose& pose : poses) {
        // The chest, or the sleeves beside the bowed head of the kneeling one.
        const bool kneels = std::string(pose.state) == "lose";
        const Transform* shirt =
            part(pose.go, kneels ? "Model/Hips/Torso/UpperArmR/Sleeve" : "Model/Hips/Torso/Chest");
        ASSERT_NE(shirt, nullptr);
        const Color32 c = pixel(shirt->position());
        EXPECT_TRUE(Bluish(c)) << pose.state << ": the shirt shows, got " << Describe(c);
    }
    GameObject* standing = poses[0].go;
    GameObject* kneeling = poses[4].go;
    GameObject* waving = poses[2].go;
    // The beaten follower kneels: its head sinks well below a standing one's.
    const float standingHead = part(standing, "Model/Hips/Torso/Head")->position().y;
    const float kneelingHead = part(kneeling, "Model/Hips/Torso/Head")->position().y;
    EXPECT_LT(kneelingHead, standingHead - 0.3f);
    // Where a standing head would be, the kneeling one leaves the background.
    const Vector3 emptyHead = kneeling->transform()->position() + Vector3(0.f, 1.34f, 0.f);
    const Color32 gap = pixel(emptyHead);
    EXPECT_FALSE(Bluish(gap)) << Describe(gap);
    // The wave holds both hands above the head.
    for (const char* hand :
         {"Model/Hips/Torso/UpperArmL/ForearmL/Hand", "Model/Hips/Torso/UpperArmR/ForearmR/Hand"}) {
        EXPECT_GT(part(waving, hand)->position().y, standingHead) << hand;
    }
}

}  // namespace
