#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Runtime.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIComponents.h"
#include "game/configs/GameConfigs.h"
#include "game/gaming/GameController.h"
#include "game/gaming/GamingComponents.h"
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
    static int32_t flyCreatures() { return GameController::mFlyCreatrue; }
    static void ResetFlyCreatures() { GameController::mFlyCreatrue = 0; }
    std::vector<Engine::Ref<Engine::GameObject>>& gateObjects() { return c.mCurrentGateObjects; }

private:
    GameController& c;
};

}  // namespace Quorvel::Tobrivanto::Gaming

namespace GamingTests {

/// A headless runtime with the controller's scene: the controller, its role region and its
/// touch surface (a canvas of its own under the UI's event system), loaded from content as
/// the game's own scene is. Every step the controller announces goes into `steps`.
class ControllerFixture : public ::testing::Test {
protected:
    ControllerFixture() {
        Engine::RegisterCoreComponents();
        Engine::RegisterUIComponents();
        Quorvel::Tobrivanto::Gaming::RegisterGamingComponents();
        host.runtime().AddSubsystem(std::make_unique<Engine::EventSystem>(host.runtime()));
        assets.Write("Scenes/ControllerTest.json", R"({"objects": [
            {"name": "GameController", "components": [{"type": "GameController",
              "m_RoleRegion": "/RoleRegion", "m_UIController": "/TouchSurface",
              "m_TouchDistanceScaler": 1.5}]},
            {"name": "RoleRegion", "layer": 16, "components": [{"type": "RoleRegion"}]},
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

    TestSupport::TempAssets assets;
    TestSupport::RuntimeHost host;
    Quorvel::Tobrivanto::Gaming::GameController* controller = nullptr;
    std::vector<std::string> steps;
};

}  // namespace GamingTests
