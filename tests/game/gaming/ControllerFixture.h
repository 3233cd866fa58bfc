#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/AnimComponents.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIComponents.h"
#include "game/configs/GameConfigs.h"
#include "game/gaming/GameController.h"
#include "game/gaming/GamingComponents.h"
#include "game/gaming/Role.h"
#include "game/gaming/RoleRegion.h"
#include "game/gaming/UIController.h"
#include "game/sound/SoundManager.h"
#include "tests/support/RuntimeFixture.h"
#include "tests/support/TempAssets.h"

namespace Quorvel::Tobrivanto::Gaming {

/// Reaches the controller's private state where a test must arrange or read it.
class GameControllerTestAccess {
public:
    explicit GameControllerTestAccess(GameController& c) : c(c) {}
    void SetState(eGameState s) { c.mGameState = s; }
    float& speed() { return c.mSpeed; }
    float& defaultRoleSpeed() { return c.mDefaultRoleSpeed; }
    float bulletTimer() const { return c.mBulletTimer; }
    GameController::SkillProperty& skill() { return c.mSkillData; }
    GameController::GamingProperty<std::optional<std::string>>& hurtFree() {
        return c.mRoleHurtFree;
    }
    GameController::GamingProperty<std::optional<std::string>>& bullet() {
        return c.mCurrentBullet;
    }
    GameController::GamingProperty<float>& interval() { return c.mCurrentBulletInterval; }
    GameController::GamingProperty<float>& speedFactor() { return c.mSpeedFactor; }
    GameController::GamingProperty<float>& roleScale() { return c.mRoleScale; }
    GameController::GamingProperty<float>& bulletLife() { return c.mCurrentBulletLife; }
    GameController::GamingProperty<float>& bulletSpeed() { return c.mCurrentBulletSpeed; }
    GameController::GamingProperty<int32_t>& magnetic() { return c.mMagnetic; }
    GameController::GamingProperty<std::optional<std::string>>& shield() { return c.mShield; }
    Role* role() const { return c.mRole.Get(); }
    float& runDistance() { return c.m_runDistance; }
    float& energy() { return c.m_currentEnergy; }
    float& bulletTimerRef() { return c.mBulletTimer; }
    void ClearGate() { c.ClearGate(); }
    void Flush(float foresight, bool gen, bool calcGateLen) {
        c.FlushEndlessGate(foresight, gen, calcGateLen);
    }
    static int32_t flyCreatures() { return GameController::mFlyCreatrue; }
    static void ResetFlyCreatures() { GameController::mFlyCreatrue = 0; }
    std::vector<Engine::Ref<Engine::GameObject>>& gateObjects() { return c.mCurrentGateObjects; }

private:
    GameController& c;
};

}  // namespace Quorvel::Tobrivanto::Gaming

namespace GamingTests {

/// Tables and templates of a small world for the run's tests: heroes "character/test_hero"
/// (id 1: speed 10, base skill 101, sprint 201 at an energy of 50; id 2 names a model that
/// does not exist; id 3 never sprints), skills 101 (base), 201 (the sprint) and 301 (a timed
/// skill), ten buffs, empty effects "Effect/test_aura", "test_lines" and "test_dead", and a
/// standard goal "Piles/goal" (30 long, its goal collider 6 in). The other tables are the
/// game's own.
void WriteRunContent(TestSupport::TempAssets& assets);

/// A headless runtime with the controller's scene: the controller, its role region and its
/// touch surface (a canvas of its own under the UI's event system), loaded from content as
/// the game's own scene is. Every step the controller announces goes into `steps`. With
/// `world` the runtime also has physics and animation, the scene a camera framed as the
/// game's run framing, and the content of `WriteRunContent` is in place.
class ControllerFixture : public ::testing::Test {
protected:
    explicit ControllerFixture(bool world = false) {
        Quorvel::Tobrivanto::GameConfigs::Reset();
        Engine::RegisterCoreComponents();
        Engine::RegisterUIComponents();
        Quorvel::Tobrivanto::Gaming::RegisterGamingComponents();
        if (world) {
            Engine::RegisterPhysicsComponents();
            Engine::RegisterRenderComponents();
            Engine::RegisterAnimComponents();
            host.runtime().AddSubsystem(std::make_unique<Engine::PhysicsWorld>());
            host.runtime().AddSubsystem(std::make_unique<Engine::AnimationSystem>());
            WriteRunContent(assets);
        }
        host.runtime().AddSubsystem(std::make_unique<Engine::EventSystem>(host.runtime()));
        const std::string camera = world ? R"(, "children": [{"name": "MainCamera",
              "transform": {"position": [0, 7, -9], "rotation": [28, 0, 0]},
              "components": [{"type": "Camera", "m_FieldOfView": 55}]}])"
                                         : "";
        assets.Write("Scenes/ControllerTest.json",
                     std::string(R"({"objects": [
            {"name": "GameController", "components": [{"type": "GameController",
              "m_RoleRegion": "/RoleRegion", "m_UIController": "/TouchSurface",
              "m_TouchDistanceScaler": 1.5)") +
                         (world ? R"(, "m_MainCamera": "/RoleRegion/MainCamera")" : "") + R"(}]},
            {"name": "RoleRegion", "layer": 16, "components": [{"type": "RoleRegion"}])" +
                         camera + R"(},
            {"name": "TouchSurface", "components": [{"type": "RectTransform"},
              {"type": "Canvas", "m_SortingOrder": -100}, {"type": "UIController"}]}]})");
        assets.Write("Scenes/Other.json", R"({"objects": [{"name": "Scenery"}]})");
        EXPECT_TRUE(host.runtime().scenes().LoadSceneNow("ControllerTest"));
        controller = Quorvel::Tobrivanto::Gaming::GameController::instance();
        EXPECT_NE(controller, nullptr);
        controller->SetLoopProbe([this](const char* step) { steps.emplace_back(step); });
    }
    ~ControllerFixture() override {
        Quorvel::Tobrivanto::SoundManager::ResetInstanceForTests();
        Quorvel::Tobrivanto::GameConfigs::Reset();
    }

    Quorvel::Tobrivanto::Gaming::GameControllerTestAccess access() {
        return Quorvel::Tobrivanto::Gaming::GameControllerTestAccess(*controller);
    }
    /// A frame of exactly one fixed step.
    void Step(int n = 1) { host.Frames(n, 0.02); }
    void Touch(Engine::Vector2 at = {360.f, 400.f}) {
        host.runtime().input().PointerDown(0, at);
        host.runtime().input().PointerUp(0, at);
    }
    /// The steps announced since the last call.
    std::vector<std::string> TakeSteps() { return std::exchange(steps, {}); }
    /// How often `step` was announced since the last `TakeSteps`.
    int Count(const std::string& step) const {
        return int(std::count(steps.begin(), steps.end(), step));
    }

    TestSupport::TempAssets assets;
    TestSupport::RuntimeHost host;
    Quorvel::Tobrivanto::Gaming::GameController* controller = nullptr;
    std::vector<std::string> steps;
};

}  // namespace GamingTests
