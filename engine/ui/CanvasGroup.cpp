/*
 * Combines the canvas groups that apply to an object by walking from it up through its parents.
 */
#include "engine/ui/CanvasGroup.h"

#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace Engine {

// Alphas multiply and flags must all agree: two nested groups at 0.5 contribute 0.25, and one
// non-interactable group switches the whole branch off. Disabled groups are skipped, including
// their wish to ignore parents.
CanvasGroup::Effect CanvasGroup::EffectOn(const GameObject& object) {
    Effect e;
    for (const GameObject* o = &object; o != nullptr; o = o->parentObject()) {
        bool stop = false;
        for (const auto& c : o->components()) {
            const auto* g = dynamic_cast<const CanvasGroup*>(c.get());
            if (g == nullptr || !g->isActiveAndEnabled()) {
                continue;
            }
            e.alpha *= g->m_Alpha;
            e.interactable = e.interactable && g->m_Interactable;
            e.blocksRaycasts = e.blocksRaycasts && g->m_BlocksRaycasts;
            // Only noted here, so other groups on the same object still count before the walk
            // ends.
            stop = stop || g->m_IgnoreParentGroups;
        }
        if (stop) {
            break;
        }
    }
    return e;
}

void CanvasGroup::Register() {
    ComponentRegistry::Instance()
        .Register<CanvasGroup>("CanvasGroup")
        .Field("m_Alpha", &CanvasGroup::m_Alpha)
        .Field("m_Interactable", &CanvasGroup::m_Interactable)
        .Field("m_BlocksRaycasts", &CanvasGroup::m_BlocksRaycasts)
        .Field("m_IgnoreParentGroups", &CanvasGroup::m_IgnoreParentGroups);
}

}  // namespace Engine
