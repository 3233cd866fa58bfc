/*
 * Merges the boxes of an object's renderers into one box, using a list shared between calls.
 */
#include "game/data/BoundsUtil.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"

namespace Quorvel::Tobrivanto {

namespace {
std::vector<Engine::Renderer*>& Scratch() {
    static std::vector<Engine::Renderer*> renderers;
    return renderers;
}
}  // namespace

Engine::Bounds BoundsUtil::GetBounds(const Engine::GameObject* object) {
    Engine::Bounds box;
    if (object == nullptr) {
        return box;
    }
    auto& renderers = Scratch();
    renderers.clear();
    object->GetComponentsInChildren<Engine::Renderer>(true, renderers);
    for (size_t i = 0; i < renderers.size(); ++i) {
        // The first box replaces the default one; encapsulating it instead would stretch the
        // result to include the origin.
        if (i == 0) {
            box = renderers[i]->bounds();
        } else {
            box.Encapsulate(renderers[i]->bounds());
        }
    }
    // Drops the pointers so none outlive their renderers in the static list.
    renderers.clear();
    return box;
}

}  // namespace Quorvel::Tobrivanto
