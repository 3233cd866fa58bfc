/*
 * Fills the engine's component registry: a string name is paired with a component type, and the
 * `Field` calls chained to it pair further strings with the members open to content. Some types
 * are spelled out in place, others are added by registration functions of their own, called in
 * between. All the types spelled out here go into the one shared registry instance.
 */
#include "game/gaming/GamingComponents.h"

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Prefab.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/gaming/BulletObject.h"
#include "game/gaming/EndlessScene.h"
#include "game/gaming/GameController.h"
#include "game/gaming/GameStage.h"
#include "game/gaming/Retinue.h"
#include "game/gaming/Role.h"
#include "game/gaming/RoleRegion.h"
#include "game/gaming/SceneSky.h"
#include "game/gaming/StageObjectComponents.h"
#include "game/gaming/UIController.h"

namespace Quorvel::Tobrivanto::Gaming {

// The strings do not follow the C++ identifiers: after a rename the compiler checks the member
// pointer but not the string beside it, so change either one with the content that uses the name
// in mind.
void RegisterGamingComponents() {
    auto& registry = Engine::ComponentRegistry::Instance();
    registry.Register<RoleRegion>("RoleRegion")
        .Field("m_Width", &RoleRegion::m_Width)
        .Field("m_Length", &RoleRegion::m_Length);
    UIController::Register();
    registry.Register<GameController>("GameController")
        .Field("m_MainCamera", &GameController::m_MainCamera)
        .Field("m_RoleRegion", &GameController::m_RoleRegion)
        .Field("m_CameraAnimation", &GameController::m_CameraAnimation)
        .Field("m_UIController", &GameController::m_UIController)
        .Field("m_TouchDistanceScaler", &GameController::m_TouchDistanceScaler);
    registry.Register<GameStage>("GameStage").Field("m_Length", &GameStage::m_Length);
    BulletObject::Register();
    registry.Register<Role>("Role")
        .Field("m_Animator", &Role::m_Animator)
        .Field("m_DeadEffect", &Role::m_DeadEffect)
        .Field("m_Trails", &Role::m_Trails);
    // A single reference and a list of references go through the same call. `mRigidbody` and
    // `mBodyMissingLogged` are left out, because `FindBody` sets them at run time.
    registry.Register<Retinue>("Retinue")
        .Field("m_Animator", &Retinue::m_Animator)
        .Field("m_HeroColored", &Retinue::m_HeroColored);
    RegisterStageObjectComponents();
    registry.Register<SceneSky>("SceneSky")
        .Field("m_SkyTopColor", &SceneSky::m_SkyTopColor)
        .Field("m_SkyHorizonColor", &SceneSky::m_SkyHorizonColor)
        .Field("m_SkyBottomColor", &SceneSky::m_SkyBottomColor);
    registry.Register<EndlessScene>("EndlessScene")
        .Field("m_Walls", &EndlessScene::m_Walls)
        .Field("m_Ground", &EndlessScene::m_Ground)
        .Field("m_Objects", &EndlessScene::m_Objects)
        .Field("m_Color1", &EndlessScene::m_Color1)
        .Field("m_Emission1", &EndlessScene::m_Emission1)
        .Field("m_Color2", &EndlessScene::m_Color2)
        .Field("m_Emission2", &EndlessScene::m_Emission2);
}

}  // namespace Quorvel::Tobrivanto::Gaming
