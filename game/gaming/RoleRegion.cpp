/*
 * Reads and moves the region through its own transform, so whatever hangs below it in the
 * hierarchy is carried along with it.
 */
#include "game/gaming/RoleRegion.h"

#include "engine/core/Transform.h"

namespace Quorvel::Tobrivanto::Gaming {

Engine::Vector3 RoleRegion::position() const {
    return transform()->position();
}

void RoleRegion::SetPosition(const Engine::Vector3& position) {
    transform()->SetPosition(position);
}

void RoleRegion::Translate(const Engine::Vector3& delta) {
    transform()->Translate(delta, Engine::Space::World);
}

}  // namespace Quorvel::Tobrivanto::Gaming
