#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace Engine {
class Renderer;
}

namespace Quorvel::Tobrivanto {

/// Put on a model a popup shows of its own (a hero, a reward): while any such model is shown,
/// the hero on the track is not drawn, so the two never stand one over the other behind the
/// popup's dimming. The track hero's renderers that were on are turned back on once the last
/// such model is hidden or gone.
class TrackHeroHider final : public Engine::Behaviour {
public:
    /// Models showing now.
    static int shownCount() { return s_shown; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static void HideTrackHero();
    static void RestoreTrackHero();

    static inline int s_shown = 0;
    static inline std::vector<Engine::Ref<Engine::Renderer>> s_hidden;
};

}  // namespace Quorvel::Tobrivanto
