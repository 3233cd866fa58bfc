#pragma once

#include <cstdint>

#include "engine/platform/HapticKind.h"
#include "game/configs/GameLayers.h"
#include "game/gaming/GameStage.h"
#include "game/gaming/ObjectRestrict.h"

namespace Quorvel::Tobrivanto::Gaming {

/// What a creature is, for the level designer; the run does not read it.
enum class eCreatureType : int32_t { Normal = 0, Bomb = 1, PiggyBank = 2 };

/// A stage object with hit points that bullets hurt (on its own solid colliders, layer
/// `Creature`). It dies at 0 hit points or below: its death haptic plays and its object is
/// destroyed at the end of the frame; a dead creature takes no more damage. Subclasses decide
/// what a change of hit points does.
class CreatureBase : public StageObjectBase {
public:
    static constexpr ObjectRestrictAttribute kRestrict{eTriggerRestrict::NotTrigger,
                                                       {GameLayers::Creature, -1, -1, -1}};
    /// Set in the template.
    eCreatureType m_CreatureType = eCreatureType::Normal;
    /// Starting hit points (template).
    int32_t m_HP = 1;
    /// The haptic played when the creature dies (template; content gives the kind's number).
    Engine::HapticKind m_VibrateType = Engine::HapticKind::LightImpact;

    /// Current hit points.
    int32_t HP() const { return mHP; }
    void SetHP(int32_t hp) { mHP = hp; }

    /// Takes `atk` hit points: nothing for 0 or once dead; otherwise the change is reported to
    /// `OnHpChanged`, and at 0 or below the creature dies.
    void Hurt(int32_t atk);

protected:
    /// Once, when the object is created, after `mHP` was set to `m_HP`.
    virtual void OnCreated() = 0;
    /// After every hit that changed the hit points from `from` to `to`.
    virtual void OnHpChanged(int32_t from, int32_t to) = 0;

    void Awake() override;
    void OnCollisionEnter(const Engine::Collision& collision) override;

    int32_t mHP = 0;
};

}  // namespace Quorvel::Tobrivanto::Gaming
