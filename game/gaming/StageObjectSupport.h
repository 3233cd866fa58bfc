#pragma once

// What the stage objects share: spawning their effects, handing spawned objects to the gate
// and reading the bullet that hit them.

#include <cstdint>

#include "engine/core/Math.h"

namespace Engine {
class GameObject;
class Prefab;
struct Collision;
}  // namespace Engine

namespace Quorvel::Tobrivanto::Gaming {

/// Seconds an effect spawned by a stage object lives.
inline constexpr float kStageEffectLifetime = 5.f;

/// Registers `go` with the current gate (`GameController::AddSceneItem`), so it is destroyed
/// when the gate is cleared; nothing without a controller or for null.
void AddToGate(Engine::GameObject* go);

/// Shows `effect` at a world pose (no parent) for `kStageEffectLifetime` seconds of game time,
/// through the `EffectPool` (a new instance or one whose time was up); with
/// `registerWithGate` a new instance also goes to the gate. Returns the instance, which
/// belongs to the scene.
Engine::GameObject* SpawnEffect(const Engine::Prefab& effect, const Engine::Vector3& position,
                                const Engine::Quaternion& rotation, bool registerWithGate);

/// What the bullet of a collision brings: its attack, and whether it explodes (it then deals
/// its damage through its explosion).
struct BulletHit {
    int32_t atk = 0;
    bool explodes = false;
};
/// Reads the bullet that a collision's other side belongs to; a body without one hits for 0.
BulletHit ReadBulletHit(const Engine::Collision& collision);

}  // namespace Quorvel::Tobrivanto::Gaming
