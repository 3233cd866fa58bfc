// The hero: placing it from its record, its animation states, trails and death effect, and
// what its trigger contacts do by the other object's layer.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "game/configs/GameLayers.h"
#include "tests/game/gaming/ControllerFixture.h"

using namespace Quorvel::Tobrivanto;
using namespace Quorvel::Tobrivanto::Gaming;

namespace {

class RoleTest : public GamingTests::ControllerFixture {
protected:
    RoleTest() : ControllerFixture(true) {}
    std::string State() const {
        return access().role()->m_Animator->GetCurrentAnimatorStateInfo(0).name;
    }
    Quorvel::Tobrivanto::Gaming::GameControllerTestAccess access() const {
        return Quorvel::Tobrivanto::Gaming::GameControllerTestAccess(*controller);
    }
    Engine::GameObject* Trail() const {
        return access().role()->transform()->Find("Model/Trail")->gameObject();
    }
};

TEST_F(RoleTest, AHeroIsPlacedFromItsRecordAndSurvivesSceneLoads) {
    controller->SetRole(1);
    Role* hero = access().role();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(controller->CurrentRole()->id(), 1);
    EXPECT_EQ(controller->MaxEnergy(), 50.f);
    EXPECT_EQ(access().defaultRoleSpeed(), 10.f);
    EXPECT_EQ(access().bullet().value(), std::optional<std::string>("Bullets/single"));
    EXPECT_EQ(hero->transform()->localScale(), Engine::Vectors::one);
    EXPECT_FALSE(Trail()->activeSelf());  // trails show only while running

    ASSERT_TRUE(host.runtime().scenes().LoadSceneNow("Other"));
    EXPECT_EQ(access().role(), hero);

    // An unknown id, and a model that cannot be had, leave the hero as it is.
    const Engine::Ref<Role> kept(hero);
    controller->SetRole(99);
    controller->SetRole(2);
    Step();
    EXPECT_TRUE(kept);
    EXPECT_EQ(access().role(), hero);
    EXPECT_EQ(controller->CurrentRole()->id(), 1);
    EXPECT_TRUE(Engine::Log::CapturedContains("Fail to load role 'character/no_such_model' !",
                                              Engine::LogLevel::Error));
    // Another hero replaces it, with its own record.
    controller->SetRole(3);
    Step();
    EXPECT_FALSE(kept);
    EXPECT_EQ(controller->CurrentRole()->id(), 3);
    EXPECT_EQ(controller->MaxEnergy(), 0.f);
}

TEST_F(RoleTest, RunningDancingLosingAndDying) {
    controller->SetRole(1);
    Role* hero = access().role();
    Touch();
    Step();
    // The run starts with "run_fast" and the trails; the null trail is skipped.
    EXPECT_EQ(State(), "run_fast");
    EXPECT_TRUE(Trail()->activeSelf());
    hero->Run(true);
    EXPECT_EQ(State(), "run");
    hero->PlayDance(-1.f);
    EXPECT_EQ(State(), "dance");
    EXPECT_FALSE(Trail()->activeSelf());
    hero->PlayDance("lose", 0.5f);
    Step();
    EXPECT_NEAR(hero->CurrentStateNormalizedTime(), 0.5f + 0.02f / 0.5f, 1e-4f);

    // Dying hides the model and leaves the effect where the hero fell, with no parent.
    hero->PlayDead();
    Engine::GameObject* effect = hero->deadEffectInstance();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->transform()->parent(), nullptr);
    EXPECT_EQ(effect->transform()->position(), hero->position());
    EXPECT_FALSE(hero->m_Animator->gameObject()->activeSelf());
    // The next move takes the effect away; the next animation shows the model again.
    const Engine::Ref<Engine::GameObject> shown(effect);
    hero->MoveBy({0.f, 0.f, 1.f});
    Step();
    EXPECT_FALSE(shown);
    EXPECT_EQ(hero->deadEffectInstance(), nullptr);
    hero->PlayLose();
    EXPECT_TRUE(hero->m_Animator->gameObject()->activeSelf());
    EXPECT_EQ(State(), "lose");

    // A hero without an animator plays nothing and has no animation time.
    hero->m_Animator.Reset();
    hero->Run(false);
    EXPECT_TRUE(std::isnan(hero->CurrentStateNormalizedTime()));
}

TEST_F(RoleTest, ContactsGoByTheOtherObjectsLayer) {
    struct Case {
        int layer;
        int fails;
        eGameState state;
    };
    const Case cases[] = {
        {GameLayers::Obstacle, 1, eGameState::Failed},
        {GameLayers::Creature, 1, eGameState::Failed},
        {GameLayers::Goal, 0, eGameState::Finished},
        {GameLayers::Pickable, 0, eGameState::Playing},
    };
    controller->SetRole(1);
    Touch();
    Step();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer);
        access().SetState(eGameState::Playing);
        Engine::Log::ClearCaptured();
        // A box right ahead of the hero, which runs into it within a few steps.
        Engine::GameObject* box = Engine::GameObject::Create("Box");
        box->SetLayer(c.layer);
        box->transform()->SetPosition(controller->RolePosition() + Engine::Vector3(0.f, 1.f, 0.8f));
        box->AddComponent<Engine::BoxCollider>()->SetIsTrigger(c.layer == GameLayers::Goal ||
                                                               c.layer == GameLayers::Pickable);
        TakeSteps();
        Step(5);
        EXPECT_EQ(Count("FailRun"), c.fails);
        EXPECT_EQ(controller->GameState(), c.state);
        EXPECT_EQ(Engine::Log::CapturedContains("Finished !!!", Engine::LogLevel::Warning),
                  c.layer == GameLayers::Goal);
        Engine::DestroyImmediate(box);
    }
}

}  // namespace
