#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "game/configs/GameLayers.h"
#include "game/gaming/GameStage.h"
#include "game/gaming/ObjectRestrict.h"

namespace Engine {
class Animation;
class GameObject;
}  // namespace Engine

namespace Quorvel::Tobrivanto::Gaming {

/// A stage trigger (layer `ObjectTrigger`) that wakes parts of the stage each time the hero
/// enters it: it activates its objects and plays the default clip of its animations. Followers
/// share the hero's layer but do not set it off.
class TriggerObject : public StageObjectBase {
public:
    static constexpr ObjectRestrictAttribute kRestrict{eTriggerRestrict::IsTrigger,
                                                       {GameLayers::ObjectTrigger, -1, -1, -1}};

    /// Activated on entry; entries that are gone are skipped.
    std::vector<Engine::Ref<Engine::GameObject>> m_ActiveObjects;
    /// Their default clips play on entry; entries that are gone are skipped.
    std::vector<Engine::Ref<Engine::Animation>> m_PlayAnimations;

protected:
    void OnTriggerEnter(Engine::Collider& other) override;
};

}  // namespace Quorvel::Tobrivanto::Gaming
