// Skills, buffs and energy through the controller, on the small world of `WriteRunContent`
// (hero 1: speed 10, base skill 101, sprint 201 at 50 energy). Add-on clocks run only while
// a run is under way, so each test starts one.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "tests/game/gaming/ControllerFixture.h"

using namespace Quorvel::Tobrivanto;
using namespace Quorvel::Tobrivanto::Gaming;

namespace {

class SkillBuffTest : public GamingTests::ControllerFixture {
protected:
    SkillBuffTest() : ControllerFixture(true) {
        controller->SetRole(1);
        Touch();
        Step();
        TakeSteps();
    }
    static const Configs::BuffDataItem* Buff(int id) {
        return GameConfigs::instance().BuffData().Get(id);
    }
    static const Configs::SkillDataItem* Skill(int id) {
        return GameConfigs::instance().SkillData().Get(id);
    }
    /// The effects showing on the hero and on the region, by name (those given back to the
    /// effect pool hang there inactive).
    std::vector<std::string> Effects(Engine::Transform* under) const {
        std::vector<std::string> out;
        for (int i = 0; i < under->childCount(); ++i) {
            const Engine::GameObject* go = under->GetChild(i)->gameObject();
            const std::string& name = go->name();
            if (name.rfind("test_", 0) == 0 && go->activeSelf()) {
                out.push_back(name);
            }
        }
        return out;
    }
    Engine::Transform* hero() { return access().role()->transform(); }
    Engine::Transform* region() { return controller->m_RoleRegion->transform(); }
};

TEST_F(SkillBuffTest, ASecondBuffOnAPropertyRestartsItsOwnDurationAndReplacesItsEffects) {
    auto& status = controller->BulletSpeedStatus();
    controller->ApplyBuff(Buff(1));
    EXPECT_EQ(access().bulletSpeed().value(), 90.f);
    EXPECT_EQ(status.icon(), std::optional<std::string>("icon_fast"));
    EXPECT_EQ(status.text(), std::optional<std::string>("Fast shot"));
    Step();
    const Engine::Ref<Engine::GameObject> first(
        hero()->GetChild(hero()->childCount() - 1)->gameObject());
    EXPECT_EQ(Effects(hero()), std::vector<std::string>{"test_aura"});
    Step(199);  // 4 s of the 6
    EXPECT_NEAR(status.timeleft(), 2.f, 1e-3f);

    controller->ApplyBuff(Buff(1));
    EXPECT_EQ(status.timeleft(), 6.f);
    EXPECT_EQ(status.duration(), 6.f);
    Step();
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->activeSelf()) << "given back to the pool";
    EXPECT_EQ(Effects(hero()), std::vector<std::string>{"test_aura"});
    Step(297);
    EXPECT_EQ(access().bulletSpeed().value(), 90.f);
    Step(5);
    // Lapsed: the skill's speed again, the effect gone, nothing shown.
    EXPECT_EQ(access().bulletSpeed().value(), 60.f);
    EXPECT_FALSE(status.icon().has_value());
    Step();
    EXPECT_EQ(Effects(hero()), std::vector<std::string>{});
}

TEST_F(SkillBuffTest, ATimedSkillUnderASpeedFactorBuffTakesOverWhenTheBuffEnds) {
    controller->ApplyBuff(Buff(2));    // 0.5 for 2 s
    controller->SetSkill(Skill(301));  // 1.2 for 3 s
    EXPECT_EQ(controller->SkillStatus().icon(), std::optional<std::string>("icon_frenzy"));
    EXPECT_EQ(access().bullet().value(), std::optional<std::string>("Bullets/spread3"));
    EXPECT_EQ(access().speedFactor().value(), 0.5f);
    Step(95);  // 1.9 s
    EXPECT_EQ(access().speedFactor().value(), 0.5f);
    Step(10);  // 2.1 s
    EXPECT_EQ(access().speedFactor().value(), 1.2f);
    Step(40);  // 2.9 s
    EXPECT_EQ(access().speedFactor().value(), 1.2f);
    Step(10);  // 3.1 s
    // Both ended: the base skill's factor and bullet.
    EXPECT_EQ(access().speedFactor().value(), 1.f);
    EXPECT_EQ(access().bullet().value(), std::optional<std::string>("Bullets/single"));
}

TEST_F(SkillBuffTest, EnergyFiresTheSprintAtTheBarAndCarriesTheOvershoot) {
    auto& sprint = controller->SkillStatus();
    access().energy() = 0.f;
    controller->AddEnergy(40.f);
    EXPECT_EQ(sprint.timeleft(), 0.f);
    // Exactly a full bar fires the sprint and leaves nothing.
    controller->AddEnergy(10.f);
    EXPECT_EQ(controller->CurrentEnergy(), 0.f);
    EXPECT_EQ(sprint.icon(), std::optional<std::string>("icon_sprint"));
    EXPECT_EQ(sprint.timeleft(), 4.f);
    // The sprint's skill reads through every default at once.
    EXPECT_EQ(access().speedFactor().value(), 1.5f);
    EXPECT_EQ(access().hurtFree().value(), std::optional<std::string>("Bullets/crash"));
    EXPECT_TRUE(controller->IsMagnetic());
    Step();
    EXPECT_EQ(Effects(hero()), std::vector<std::string>{"test_aura"});
    EXPECT_EQ(Effects(region()), std::vector<std::string>{"test_lines"});

    // Filling the bar again restarts the sprint and keeps what went over.
    Step(49);
    access().energy() = 0.f;
    controller->AddEnergy(51.25f);
    EXPECT_EQ(controller->CurrentEnergy(), 1.25f);
    EXPECT_EQ(sprint.timeleft(), 4.f);
    // Each step adds 0.08 × the time scale.
    const float before = controller->CurrentEnergy();
    Step(10);
    EXPECT_NEAR(controller->CurrentEnergy(), before + 0.8f, 1e-4f);
    Engine::Time::SetTimeScale(0.5f);
    host.Frames(10, 0.04);
    EXPECT_NEAR(controller->CurrentEnergy(), before + 0.8f + 0.4f, 1e-4f);
}

TEST_F(SkillBuffTest, AHeroWithoutAnEnergyBarNeverSprints) {
    controller->StopAndClear();
    controller->SetRole(3);
    controller->AddEnergy(100.f);
    EXPECT_EQ(controller->CurrentEnergy(), 100.f);
    EXPECT_EQ(controller->SkillStatus().timeleft(), 0.f);
}

TEST_F(SkillBuffTest, ABuffOfDurationZeroToastsAndLeavesItsEffectsButNeverTakesEffect) {
    controller->ApplyBuff(Buff(1));
    int changes = 0;
    controller->BulletSpeedStatus().onAddOnChanged.Add([&](GamingPropertyBase&) { ++changes; });
    TakeSteps();
    controller->ApplyBuff(Buff(3));
    EXPECT_EQ(Count("ShowToast"), 1);
    EXPECT_EQ(changes, 1);
    // The value is the skill's at once: the new add-on has no time.
    EXPECT_EQ(access().bulletSpeed().value(), 60.f);
    Step(400);
    EXPECT_EQ(changes, 1);  // no time-out follows
    // Its effects replaced the first buff's and stay until the property's next add-on.
    EXPECT_EQ(Effects(hero()), std::vector<std::string>{"test_aura"});
    EXPECT_EQ(Effects(region()), std::vector<std::string>{"test_lines"});
    access().ClearGate();
    Step();
    EXPECT_EQ(Effects(region()), std::vector<std::string>{});
}

TEST_F(SkillBuffTest, BulletBuffsStopOrChangeTheFiring) {
    auto volleys = [&](int steps) {
        TakeSteps();
        Step(steps);
        return Count("FireVolley");
    };
    EXPECT_GT(volleys(50), 0);
    // An empty bullet stops firing for its second; then the skill's bullet returns.
    controller->ApplyBuff(Buff(4));
    EXPECT_FALSE(access().bullet().value().has_value());
    EXPECT_EQ(Count("BulletCache.AddBullet"), 0);  // nothing to preload
    EXPECT_EQ(volleys(45), 0);
    EXPECT_GT(volleys(30), 0);
    EXPECT_EQ(access().bullet().value(), std::optional<std::string>("Bullets/single"));
}

TEST_F(SkillBuffTest, ShieldsAndHurtFreeDecideWhatAFailDoes) {
    // A block ends the run; put it back in play so the next hit counts again.
    auto fails = [&] {
        TakeSteps();
        controller->Fail();
        const int n = Count("FailRun");
        if (n != 0) {
            access().SetState(eGameState::Playing);
        }
        return n;
    };
    // A shield without a name shows its icon but absorbs nothing.
    controller->ApplyBuff(Buff(5));
    EXPECT_EQ(controller->ShieldStatus().icon(), std::optional<std::string>("icon_shield"));
    EXPECT_EQ(fails(), 1);
    // A shield takes one hit and leaves the hero hurt-free ("", not null) for half a second.
    controller->ApplyBuff(Buff(6));
    EXPECT_EQ(fails(), 0);
    EXPECT_EQ(controller->ShieldStatus().timeleft(), 0.f);
    EXPECT_EQ(access().hurtFree().value(), std::optional<std::string>(""));
    EXPECT_FALSE(controller->RoleHurtFreeStatus().icon().has_value());
    EXPECT_EQ(fails(), 0);
    Step(27);
    EXPECT_FALSE(access().hurtFree().value().has_value());
    EXPECT_EQ(fails(), 1);
    // Hurt-free with a null parameter is hurt-free all the same.
    controller->ApplyBuff(Buff(7));
    EXPECT_EQ(access().hurtFree().value(), std::optional<std::string>(""));
    EXPECT_EQ(fails(), 0);
    // Outside a run a fail does nothing.
    access().SetState(eGameState::Finished);
    controller->ApplyBuff(Buff(5));
    access().hurtFree().ClearAddOn();
    EXPECT_EQ(fails(), 0);
}

TEST_F(SkillBuffTest, SkillsBecomeTheBaseOrATimedAddOnAndToastWhenNamed) {
    TakeSteps();
    // A skill without duration only changes the base; no toast (it has no name or icon).
    access().bulletTimerRef() = 1.f;
    controller->SetSkill(Skill(101));
    EXPECT_EQ(controller->SkillStatus().timeleft(), 0.f);
    EXPECT_EQ(Count("ShowToast"), 0);
    // The bullet timer never waits longer than the new skill's interval.
    EXPECT_EQ(access().bulletTimer(), 0.25f);
    EXPECT_EQ(Count("BulletCache.AddBullet"), 1);
    controller->SetSkill(Skill(301));
    EXPECT_EQ(controller->SkillStatus().timeleft(), 3.f);
    EXPECT_EQ(Count("ShowToast"), 1);
    EXPECT_EQ(Count("BulletCache.AddBullet"), 2);
    controller->SetSkill(nullptr);
    controller->ApplyBuff(nullptr);
    // A buff of no known type changes nothing but still toasts.
    TakeSteps();
    controller->ApplyBuff(Buff(9));
    EXPECT_EQ(Count("ShowToast"), 1);
    Step();
    EXPECT_EQ(Effects(hero()), std::vector<std::string>{"test_aura"});  // the skill's
    // A magnet, and a buff whose effect does not exist (it starts anyway, silently).
    controller->ApplyBuff(Buff(8));
    EXPECT_TRUE(controller->IsMagnetic());
    Engine::Log::ClearCaptured();
    controller->ApplyBuff(GameConfigs::instance().BuffData().Get(10));
    EXPECT_EQ(access().speedFactor().value(), 2.f);
    EXPECT_FALSE(Engine::Log::CapturedContains("no_such_effect", Engine::LogLevel::Error));
}

}  // namespace
