#pragma once

#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/TextMesh.h"
#include "game/gaming/CreatureBase.h"

namespace Engine {
class GameObject;
class Prefab;
}  // namespace Engine

namespace Quorvel::Tobrivanto::Gaming {

class FreezeObjectBase;

/// A creature that changes as it loses hit points: each life event fires once the hit points
/// fall past its threshold, summoning an object (whose collider-carrying parts join the scene
/// on their own), switching the appearance and releasing what it holds frozen (a follower).
/// The first text mesh among its children shows the hit points.
class CreatureObject : public CreatureBase {
public:
    /// What happens when the hit points fall past `hp`. Template content.
    struct HPEvent {
        int32_t hp = 0;
        /// Spawned where the creature stands; may be null.
        std::shared_ptr<Engine::Prefab> summon;
        /// Shown instead of the current appearance; may be null.
        Engine::Ref<Engine::GameObject> appearance;
        /// Released (`Unfreeze`); may be null.
        Engine::Ref<FreezeObjectBase> unfreeze;

        template <class L>
        static void Reflect(L& fields) {
            fields.Field("hp", &HPEvent::hp)
                .Field("summon", &HPEvent::summon)
                .Field("appearance", &HPEvent::appearance)
                .Field("unfreeze", &HPEvent::unfreeze);
        }
    };

    /// The appearance shown at first (template); may be null.
    Engine::Ref<Engine::GameObject> m_BaseAppearance;
    /// Template, in any order of thresholds; visited from the last to the first.
    std::vector<HPEvent> m_LifeEvents;

    /// Sets the hit points (a stage piece's arguments do) and shows them unless they are 0.
    void resetHP(int32_t hp);

    /// The appearance shown now, or null.
    Engine::GameObject* currentAppearance() const { return mCurrentAppearance.Get(); }
    /// The text mesh showing the hit points, or null.
    Engine::TextMesh* hpText() const { return tm.Get(); }

protected:
    void OnCreated() override;
    void OnHpChanged(int32_t from, int32_t to) override;

private:
    void Summon(const Engine::Prefab& summon);
    void ShowHP(int32_t hp);

    Engine::Ref<Engine::GameObject> mCurrentAppearance;
    Engine::Ref<Engine::TextMesh> tm;
};

}  // namespace Quorvel::Tobrivanto::Gaming
