/*
 * Marks the owning object as persistent as soon as it awakes.
 */
#include "game/boot/DontDestroy.h"

#include "engine/core/Runtime.h"

namespace Quorvel::Tobrivanto {

void DontDestroy::Awake() {
    Engine::DontDestroyOnLoad(gameObject());
}

}  // namespace Quorvel::Tobrivanto
