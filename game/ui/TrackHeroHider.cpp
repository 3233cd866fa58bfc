/*
 * Switches the track hero's renderers off while at least one object with this component is
 * enabled. The count and the list of renderers are static, shared by all instances: with two
 * models the count goes 1, 2, 1, 0, hiding at the first step and restoring at the last.
 */
#include "game/ui/TrackHeroHider.h"

#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"
#include "game/gaming/GameController.h"
#include "game/gaming/Role.h"

namespace Quorvel::Tobrivanto {

void TrackHeroHider::OnEnable() {
    if (s_shown++ == 0) {
        HideTrackHero();
    }
}

void TrackHeroHider::OnDisable() {
    if (s_shown > 0 && --s_shown == 0) {
        RestoreTrackHero();
    }
}

void TrackHeroHider::HideTrackHero() {
    s_hidden.clear();
    Gaming::GameController* controller = Gaming::GameController::instance();
    Gaming::Role* role = controller != nullptr ? controller->role() : nullptr;
    if (role == nullptr) {
        return;
    }
    std::vector<Engine::Renderer*> renderers;
    role->gameObject()->GetComponentsInChildren<Engine::Renderer>(false, renderers);
    for (Engine::Renderer* r : renderers) {
        // Renderers already off are not recorded, so restoring leaves them off.
        if (r->enabled()) {
            r->SetEnabled(false);
            s_hidden.emplace_back(r);
        }
    }
}

void TrackHeroHider::RestoreTrackHero() {
    for (const Engine::Ref<Engine::Renderer>& ref : s_hidden) {
        if (Engine::Renderer* r = ref.Get()) {
            r->SetEnabled(true);
        }
    }
    s_hidden.clear();
}

}  // namespace Quorvel::Tobrivanto
