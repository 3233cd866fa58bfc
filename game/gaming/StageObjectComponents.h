#pragma once

namespace Quorvel::Tobrivanto::Gaming {

/// Registers the stage objects' component types with their content fields: "HittableObject",
/// "CreatureObject", "CreatureBombObject", "PickableObject", "TriggerObject",
/// "ColorOnCollision", "ObstacleCounter", "ObstacleCollector".
void RegisterStageObjectComponents();

}  // namespace Quorvel::Tobrivanto::Gaming
