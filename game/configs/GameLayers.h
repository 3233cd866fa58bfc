#pragma once

namespace Quorvel::Tobrivanto {

/// The physics layer numbers; the collision matrix in "Physics/layers.json" decides every
/// contact between them.
struct GameLayers {
    static constexpr int Default = 0;
    static constexpr int TransparentFX = 1;
    static constexpr int Ignore_Raycast = 2;
    static constexpr int Water = 4;
    static constexpr int UI = 5;
    static constexpr int PostProcessing = 8;
    static constexpr int Ground = 9;
    static constexpr int Role = 10;
    static constexpr int Bullet = 11;
    static constexpr int Obstacle = 12;
    static constexpr int Creature = 13;
    static constexpr int Pickable = 14;
    static constexpr int ObjectTrigger = 15;
    static constexpr int RoleRegion = 16;
    static constexpr int SafeObstacle = 17;
    static constexpr int Goal = 18;
    static constexpr int Statistics = 19;
};

}  // namespace Quorvel::Tobrivanto
