/*
 * Binds component names to C++ classes in the engine's registry: the two boot components directly,
 * then the run's and the ads' through their own registration functions.
 */
#include "game/boot/GameComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/ads/AdComponents.h"
#include "game/boot/DontDestroy.h"
#include "game/boot/GameMain.h"
#include "game/gaming/GamingComponents.h"

namespace Quorvel::Tobrivanto {

void RegisterGameComponents() {
    auto& registry = Engine::ComponentRegistry::Instance();
    registry.Register<GameMain>("GameMain");
    registry.Register<DontDestroy>("DontDestroy");
    Gaming::RegisterGamingComponents();
    RegisterAdComponents();
}

}  // namespace Quorvel::Tobrivanto
