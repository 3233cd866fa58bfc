/*
 * Tells the engine's component registry which stage object types exist and which of their members
 * content can fill in. Each registration pairs a type name with a C++ type, and each Field call
 * pairs a field name with a member pointer. The two creature types share a helper for their common
 * fields, then go on with their own. The strings are the names content uses, so renaming a member
 * in C++ does not call for changing its string.
 */
#include "game/gaming/StageObjectComponents.h"

#include "engine/anim/Animation.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Prefab.h"
#include "engine/render/Renderer.h"
#include "game/gaming/ColorOnCollision.h"
#include "game/gaming/CreatureBombObject.h"
#include "game/gaming/CreatureObject.h"
#include "game/gaming/FreezeObjectBase.h"
#include "game/gaming/HittableObject.h"
#include "game/gaming/ObstacleCollector.h"
#include "game/gaming/ObstacleCounter.h"
#include "game/gaming/PickableObject.h"
#include "game/gaming/TriggerObject.h"

namespace Quorvel::Tobrivanto::Gaming {

namespace {

// The fields every creature has, on the builder of a concrete creature type.
template <class T>
Engine::ComponentRegistry::Builder<T>& CreatureFields(Engine::ComponentRegistry::Builder<T>& b) {
    // The members are declared in CreatureBase, so T has to derive from it. The chain hands back
    // the same builder, still typed for T, which lets the caller append fields that only the
    // concrete type has.
    return b.Field("m_CreatureType", &CreatureBase::m_CreatureType)
        .Field("m_HP", &CreatureBase::m_HP)
        .Field("m_VibrateType", &CreatureBase::m_VibrateType);
}

}  // namespace

void RegisterStageObjectComponents() {
    auto& registry = Engine::ComponentRegistry::Instance();
    registry.Register<HittableObject>("HittableObject")
        .Field("m_Animation", &HittableObject::m_Animation)
        .Field("m_Effect", &HittableObject::m_Effect);

    // Kept in a named variable because CreatureFields takes its builder by non-const reference,
    // which a temporary cannot bind to.
    auto creature = registry.Register<CreatureObject>("CreatureObject");
    CreatureFields(creature)
        .Field("m_BaseAppearance", &CreatureObject::m_BaseAppearance)
        .Field("m_LifeEvents", &CreatureObject::m_LifeEvents);

    // The bomb gets the shared creature fields and its explosion settings, but not
    // m_BaseAppearance or m_LifeEvents, which are registered for CreatureObject alone.
    auto bomb = registry.Register<CreatureBombObject>("CreatureBombObject");
    CreatureFields(bomb)
        .Field("m_Atk", &CreatureBombObject::m_Atk)
        .Field("m_ExplosionRadius", &CreatureBombObject::m_ExplosionRadius)
        .Field("m_ExplosionPower", &CreatureBombObject::m_ExplosionPower)
        .Field("m_ExplosionEffect", &CreatureBombObject::m_ExplosionEffect);

    registry.Register<PickableObject>("PickableObject")
        .Field("m_Type", &PickableObject::m_Type)
        .Field("m_ItemId", &PickableObject::m_ItemId)
        .Field("m_Amount", &PickableObject::m_Amount)
        .Field("m_Effect", &PickableObject::m_Effect)
        .Field("m_BulletPick", &PickableObject::m_BulletPick)
        .Field("m_RolePick", &PickableObject::m_RolePick)
        .Field("m_PursueDelay", &PickableObject::m_PursueDelay)
        .Field("m_MinPursueSpeed", &PickableObject::m_MinPursueSpeed)
        .Field("m_MaxPursueSpeed", &PickableObject::m_MaxPursueSpeed)
        .Field("m_PursueAcceleration", &PickableObject::m_PursueAcceleration);

    registry.Register<TriggerObject>("TriggerObject")
        .Field("m_ActiveObjects", &TriggerObject::m_ActiveObjects)
        .Field("m_PlayAnimations", &TriggerObject::m_PlayAnimations);

    registry.Register<ColorOnCollision>("ColorOnCollision")
        .Field("m_Renderer", &ColorOnCollision::m_Renderer)
        .Field("m_ColorProperty", &ColorOnCollision::m_ColorProperty)
        .Field("m_ColorHitted", &ColorOnCollision::m_ColorHitted)
        .Field("m_HittedDuration", &ColorOnCollision::m_HittedDuration)
        .Field("m_Colors", &ColorOnCollision::m_Colors);

    // These two have no fields to fill in, yet they still need registering under their names for
    // content to refer to them.
    registry.Register<ObstacleCounter>("ObstacleCounter");
    registry.Register<ObstacleCollector>("ObstacleCollector");
}

}  // namespace Quorvel::Tobrivanto::Gaming
