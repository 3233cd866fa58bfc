#pragma once

#include <cstdint>
#include <memory>

#include "game/configs/GameLayers.h"
#include "game/gaming/GameStage.h"
#include "game/gaming/ObjectRestrict.h"

namespace Engine {
class Prefab;
}

namespace Quorvel::Tobrivanto::Gaming {

/// What a pick-up grants.
enum class ePickableObjectType : int32_t { Item = 0, Skill = 1, Buff = 2 };

/// A pick-up on its own trigger (layer `Pickable`): the hero (or a bullet, when allowed) that
/// enters it picks it once, the controller routes the grant, and the object is destroyed.
/// While the hero is magnetic it flies straight at the hero after a delay, speeding up.
class PickableObject : public StageObjectBase {
public:
    static constexpr ObjectRestrictAttribute kRestrict{eTriggerRestrict::IsTrigger,
                                                       {GameLayers::Pickable, -1, -1, -1}};

    ePickableObjectType m_Type = ePickableObjectType::Item;
    /// Item, skill or buff id, by `m_Type`.
    int32_t m_ItemId = 0;
    /// Amount of the item; skills and buffs ignore it.
    int32_t m_Amount = 0;
    /// Spawned where it is picked and destroyed 5 s later; may be null.
    std::shared_ptr<Engine::Prefab> m_Effect;
    bool m_BulletPick = false;
    bool m_RolePick = true;
    /// Seconds under the magnet before it starts flying.
    float m_PursueDelay = 0.6f;
    /// Units per second when it starts flying.
    float m_MinPursueSpeed = 10.f;
    /// Units per second at most; 0 switches flying off.
    float m_MaxPursueSpeed = 0.f;
    /// Units per second gained per second of flight.
    float m_PursueAcceleration = 30.f;

    bool picked() const { return mPicked; }
    /// Seconds spent under the magnet.
    float magnetTime() const { return mTimer; }

protected:
    void FixedUpdate() override;
    void OnTriggerEnter(Engine::Collider& other) override;

private:
    bool mPicked = false;
    float mTimer = 0.f;
};

}  // namespace Quorvel::Tobrivanto::Gaming
