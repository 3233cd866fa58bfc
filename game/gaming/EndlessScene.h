#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace Quorvel::Tobrivanto::Gaming {

/// The world of the endless scene under a course that never ends: its walls travel with the
/// hero, and its ground and scenery tiles come in pairs (the scene's own tile and a copy made
/// at creation, one tile length further on) that leap-frog each other as the hero passes
/// them. Also carries the endless theme colours. One exists while the endless scene is
/// loaded (`instance`). Positions are world space; distances along +z.
class EndlessScene : public Engine::Behaviour {
public:
    /// How far past the end of the rear ground tile the hero runs before it jumps ahead.
    static constexpr float GROUND_MARGIN = 50.f;

    // Set in the scene.
    Engine::Ref<Engine::Transform> m_Walls;
    Engine::Ref<Engine::GameObject> m_Ground;
    Engine::Ref<Engine::GameObject> m_Objects;
    Engine::Color m_Color1{1.f, 1.f, 1.f, 1.f};
    Engine::Color m_Emission1{0.f, 0.f, 0.f, 1.f};
    Engine::Color m_Color2{1.f, 1.f, 1.f, 1.f};
    Engine::Color m_Emission2{0.f, 0.f, 0.f, 1.f};

    /// The endless scene that exists now, or null.
    static EndlessScene* instance() { return s_instance.Get(); }

    const Engine::Color& Color1() const { return m_Color1; }
    const Engine::Color& Emission1() const { return m_Emission1; }
    const Engine::Color& Color2() const { return m_Color2; }
    const Engine::Color& Emission2() const { return m_Emission2; }

    /// Follows the hero at distance `pos.z`: the walls move with it, and a ground or scenery
    /// tile it has left behind jumps in front of the other one (at most one jump per kind).
    void SetCurrentPosition(const Engine::Vector3& pos);
    /// Puts walls and tiles back where the scene had them, each copy one tile further on.
    void Reset();

    /// The copies made at creation; null when the scene has no such tile.
    Engine::GameObject* GroundClone() const { return mGroundClone.Get(); }
    Engine::GameObject* ObjectsClone() const { return mObjectsClone.Get(); }
    /// The world box of the rear tile of each pair.
    const Engine::Bounds& GroundBounds() const { return mGroundBounds; }
    const Engine::Bounds& ObjectsBounds() const { return mObjectsBounds; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Follow(Engine::GameObject* tile, Engine::Ref<Engine::GameObject>& clone,
                Engine::Bounds& bounds, bool& usingClone, float z, float margin);
    // Moves `tile` to `position`, measures it and puts its copy right in front of it.
    static void Place(Engine::GameObject* tile, const Engine::Vector3& position,
                      Engine::GameObject* clone, Engine::Bounds& bounds, bool& usingClone);

    static inline Engine::Ref<EndlessScene> s_instance;

    Engine::Vector3 mWallsPosition{0.f};
    Engine::Vector3 mGroundPosition{0.f};
    Engine::Vector3 mObjectsPosition{0.f};
    Engine::Bounds mGroundBounds;
    Engine::Bounds mObjectsBounds;
    Engine::Ref<Engine::GameObject> mGroundClone;
    Engine::Ref<Engine::GameObject> mObjectsClone;
    bool mGroundUsingClone = false;
    bool mObjectsUsingClone = false;
};

}  // namespace Quorvel::Tobrivanto::Gaming
