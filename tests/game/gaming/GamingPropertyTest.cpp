// Gaming properties: the add-on's override, its clock and the live defaults the controller
// installs.
#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/game/gaming/ControllerFixture.h"

using namespace Quorvel::Tobrivanto;
using namespace Quorvel::Tobrivanto::Gaming;

namespace {

TEST(GamingPropertyTest, AnAddOnOverridesUntilItsClockRunsOutThenTheLiveDefaultReturns) {
    TestSupport::RuntimeHost host;
    GameController::GamingProperty<float> p;
    float live = 2.f;
    p.SetDefault([&] { return live; });
    std::vector<float> seen;  // time left at each change
    p.onAddOnChanged.Add([&](GamingPropertyBase& b) { seen.push_back(b.timeleft()); });
    // A throwing listener is logged and does not stop the others or the property.
    p.onAddOnChanged.Add([](GamingPropertyBase&) { throw std::runtime_error("listener broke"); });

    EXPECT_EQ(p.value(), 2.f);
    live = 3.f;
    EXPECT_EQ(p.value(), 3.f);
    p.Set(9.f, 0.05f, std::string("icon_rapid"), std::string("Rapid fire"));
    EXPECT_EQ(p.value(), 9.f);
    EXPECT_EQ(p.icon(), std::optional<std::string>("icon_rapid"));
    EXPECT_EQ(p.text(), std::optional<std::string>("Rapid fire"));
    p.Update(0.02f);
    p.Update(0.02f);
    EXPECT_EQ(p.value(), 9.f);
    p.Update(0.02f);
    EXPECT_EQ(p.timeleft(), 0.f);
    EXPECT_EQ(p.value(), 3.f);
    // The strings stay in the fields but are not shown once the add-on has ended.
    EXPECT_FALSE(p.icon().has_value());
    EXPECT_FALSE(p.text().has_value());
    p.Update(0.02f);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FLOAT_EQ(seen[0], 0.05f);
    EXPECT_EQ(seen[1], 0.f);
    EXPECT_TRUE(Engine::Log::CapturedContains("listener broke", Engine::LogLevel::Error));

    // A duration of 0 never takes effect; clearing ends an add-on at once.
    p.Set(7.f, 0.f, std::nullopt, std::nullopt);
    EXPECT_EQ(p.value(), 3.f);
    p.Set(7.f, 5.f, std::nullopt, std::nullopt);
    p.ClearAddOn();
    EXPECT_EQ(p.value(), 3.f);
    EXPECT_EQ(p.duration(), 0.f);
    EXPECT_EQ(seen.size(), 5u);
}

TEST(GamingPropertyTest, AnAddOnOwnsItsEffectsUntilItEnds) {
    TestSupport::RuntimeHost host;
    GameController::GamingProperty<int32_t> p;
    Engine::GameObject* fx1 = Engine::GameObject::Create("fx1");
    Engine::GameObject* fx2 = Engine::GameObject::Create("fx2");
    Engine::Ref<Engine::GameObject> r1(fx1), r2(fx2);
    p.SetEffect(fx1, fx2);
    p.Set(1, 0.02f, std::nullopt, std::nullopt);
    p.Update(0.02f);
    host.Frames(1);
    EXPECT_FALSE(r1);
    EXPECT_FALSE(r2);
    Engine::GameObject* fx3 = Engine::GameObject::Create("fx3");
    Engine::Ref<Engine::GameObject> r3(fx3);
    p.SetEffect(fx3, nullptr);
    p.SetEffect(nullptr, nullptr);
    host.Frames(1);
    EXPECT_FALSE(r3);
}

class DefaultsTest : public GamingTests::ControllerFixture {
protected:
    const Configs::SkillDataItem* Skill(int id) { return skills.Get(id); }
    Configs::SkillData skills = Configs::SkillData::Parse(R"([
        {"id": 1, "name": "", "duration": 0, "role_effect": "", "scene_effect": "",
         "speed_factor": 1, "role_scale": 1, "hurt_free": 0, "bullet": "single",
         "bullet_speed": 60, "bullet_lifetime": 1.2, "bullet_interval": 0.25,
         "crash_bullet": null, "magnetic": 0, "icon": ""},
        {"id": 2, "name": "Sprint", "duration": 4, "role_effect": "", "scene_effect": "",
         "speed_factor": 1.5, "role_scale": 1.2, "hurt_free": 1, "bullet": "",
         "bullet_speed": 70, "bullet_lifetime": 1, "bullet_interval": 0.15,
         "crash_bullet": "crash", "magnetic": 1, "icon": "icon_sprint"},
        {"id": 3, "name": "", "duration": 4, "role_effect": "", "scene_effect": "",
         "speed_factor": 1, "role_scale": 1, "hurt_free": 1, "bullet": null,
         "bullet_speed": 0, "bullet_lifetime": 0, "bullet_interval": 0,
         "crash_bullet": "", "magnetic": 0, "icon": ""}])",
                                                          "Configs/SkillData");
};

TEST_F(DefaultsTest, EveryDefaultReadsTheCurrentSkillLive) {
    auto a = access();
    // No skill yet: everything reads empty.
    EXPECT_FALSE(a.bullet().value().has_value());
    EXPECT_FALSE(a.hurtFree().value().has_value());
    EXPECT_EQ(a.speedFactor().value(), 0.f);
    EXPECT_FALSE(controller->IsMagnetic());

    a.skill().SetDefault(Skill(1));
    EXPECT_EQ(a.bullet().value(), std::optional<std::string>("Bullets/single"));
    EXPECT_EQ(a.bulletLife().value(), 1.2f);
    EXPECT_EQ(a.bulletSpeed().value(), 60.f);
    EXPECT_EQ(a.interval().value(), 0.25f);
    EXPECT_EQ(a.roleScale().value(), 1.f);
    EXPECT_FALSE(a.hurtFree().value().has_value());
    // The path is built once per change of skill.
    EXPECT_EQ(&a.skill().bullet(), &a.skill().bullet());
    EXPECT_EQ(a.skill().bullet()->data(), a.skill().bullet()->data());

    // A timed skill changes every default at once and lapses back.
    a.skill().Set(Skill(2));
    EXPECT_EQ(controller->SkillStatus().icon(), std::optional<std::string>("icon_sprint"));
    EXPECT_FALSE(a.bullet().value().has_value());
    EXPECT_EQ(a.speedFactor().value(), 1.5f);
    EXPECT_EQ(a.hurtFree().value(), std::optional<std::string>("Bullets/crash"));
    EXPECT_TRUE(controller->IsMagnetic());
    // A buff's override wins over the timed skill's default.
    a.speedFactor().Set(0.5f, 10.f, std::nullopt, std::nullopt);
    EXPECT_EQ(a.speedFactor().value(), 0.5f);
    a.skill().Update(4.f);
    EXPECT_EQ(a.bullet().value(), std::optional<std::string>("Bullets/single"));
    EXPECT_EQ(a.speedFactor().value(), 0.5f);

    // hurt_free without a crash bullet: hurt-free with the empty string, not null.
    a.skill().SetDefault(Skill(3));
    EXPECT_EQ(a.hurtFree().value(), std::optional<std::string>(""));
    EXPECT_FALSE(a.bullet().value().has_value());
}

}  // namespace
