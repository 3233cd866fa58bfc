/*
 * Creates UI objects from prefab resources and destroys them again, reporting each new one through
 * a callback.
 */
#include "game/boot/SimpleUILoader.h"

#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"

namespace Quorvel::Tobrivanto {

void SimpleUILoader::LoadInstance(const std::string& path, const Loaded& onLoaded) {
    auto prefab = Engine::Resources::Load<Engine::Prefab>(path);
    Engine::GameObject* go = prefab ? Engine::Instantiate(*prefab) : nullptr;
    if (onLoaded) {
        onLoaded(go);
    }
}

// Null is accepted, so the result of a failed load can be handed back unchecked.
void SimpleUILoader::UnloadInstance(Engine::GameObject* go) {
    if (go != nullptr) {
        Engine::Destroy(go);
    }
}

}  // namespace Quorvel::Tobrivanto
