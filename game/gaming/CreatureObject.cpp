#include "game/gaming/CreatureObject.h"

#include <string>

#include "engine/core/Prefab.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/TextMesh.h"
#include "game/data/TransformUtil.h"
#include "game/gaming/FreezeObjectBase.h"
#include "game/gaming/StageObjectSupport.h"

namespace Quorvel::Tobrivanto::Gaming {

void CreatureObject::OnCreated() {
    mCurrentAppearance = m_BaseAppearance;
    // Inactive ones included: during this object's activation its children are not yet
    // counted as active.
    tm = GetComponentInChildren<Engine::TextMesh>(true);
    if (tm) {
        ShowHP(mHP);
    }
}

void CreatureObject::resetHP(int32_t hp) {
    mHP = hp;
    if (hp != 0 && tm) {
        ShowHP(hp);
    }
}

void CreatureObject::ShowHP(int32_t hp) {
    if (Engine::TextMesh* text = tm.Get()) {
        text->SetText(std::to_string(hp));
    }
}

void CreatureObject::OnHpChanged(int32_t from, int32_t to) {
    // Last to first: content lists thresholds from the lowest, so a hit past several ends on
    // the lowest one's appearance.
    for (size_t i = m_LifeEvents.size(); i-- > 0;) {
        // A copy: what an event sets off must not reach into the list while it runs.
        const HPEvent event = m_LifeEvents[i];
        if (!(to <= event.hp && event.hp < from)) {
            continue;
        }
        if (event.summon) {
            Summon(*event.summon);
        }
        if (Engine::GameObject* appearance = event.appearance.Get()) {
            appearance->SetActive(true);
            Engine::GameObject* current = mCurrentAppearance.Get();
            // The event's own appearance stays shown when it is the current one already.
            if (current != nullptr && current != appearance && current->activeSelf()) {
                current->SetActive(false);
            }
            mCurrentAppearance = appearance;
        }
        if (FreezeObjectBase* frozen = event.unfreeze.Get()) {
            frozen->Unfreeze();
        }
    }
    if (to != 0 && tm) {
        ShowHP(to);
    }
}

void CreatureObject::Summon(const Engine::Prefab& summon) {
    Engine::Transform* self = transform();
    Engine::GameObject* spawned = Engine::Instantiate(summon, self->position(), self->rotation());
    if (Engine::Transform* parent = self->parent()) {
        spawned->transform()->SetParent(parent, true);
    } else {
        AddToGate(spawned);
    }
    spawned->transform()->SetLocalScale(self->localScale());
    // The parts that can be touched live on their own; an emptied shell goes.
    TransformUtil::ExtractObjects<Engine::Collider>(
        spawned->transform(), 0.f, true,
        Engine::Delegate<void(Engine::Transform*)>(
            [](Engine::Transform* part) { AddToGate(part->gameObject()); }));
}

}  // namespace Quorvel::Tobrivanto::Gaming
