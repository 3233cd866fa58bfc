/*
 * Keeps a finite set of walls and tiles around a runner moving along +z. Awake records the
 * starting positions and makes the second tile of each pair; SetCurrentPosition then shifts the
 * walls and lets Follow move whichever tile is behind. The stored box and flag of a pair describe
 * its rear tile, so they must change together with each jump. Reset restores the recorded layout
 * through Place.
 */
#include "game/gaming/EndlessScene.h"

#include "engine/core/Prefab.h"
#include "game/data/BoundsUtil.h"

namespace Quorvel::Tobrivanto::Gaming {

using Engine::Vector3;

void EndlessScene::Awake() {
    s_instance = this;
    mGroundUsingClone = false;
    mObjectsUsingClone = false;
    if (Engine::Transform* walls = m_Walls.Get()) {
        mWallsPosition = walls->position();
    }
    auto pair = [](Engine::GameObject* tile, Vector3& position, Engine::Bounds& bounds,
                   Engine::Ref<Engine::GameObject>& clone) {
        if (tile == nullptr) {
            return;
        }
        position = tile->transform()->position();
        bounds = BoundsUtil::GetBounds(tile);
        Engine::GameObject* copy = Engine::Instantiate(*tile, tile->transform()->parent(), true);
        copy->transform()->SetPosition(position + Vector3(0.f, 0.f, bounds.size().z));
        clone = copy;
    };
    pair(m_Ground.Get(), mGroundPosition, mGroundBounds, mGroundClone);
    pair(m_Objects.Get(), mObjectsPosition, mObjectsBounds, mObjectsClone);
}

void EndlessScene::OnDestroy() {
    // A newer scene may have registered itself already; its entry must survive this one's end.
    if (s_instance.Get() == this) {
        s_instance.Reset();
    }
}

void EndlessScene::SetCurrentPosition(const Vector3& pos) {
    if (Engine::Transform* walls = m_Walls.Get()) {
        walls->SetPosition(mWallsPosition + Vector3(0.f, 0.f, pos.z));
    }
    Follow(m_Ground.Get(), mGroundClone, mGroundBounds, mGroundUsingClone, pos.z, GROUND_MARGIN);
    Follow(m_Objects.Get(), mObjectsClone, mObjectsBounds, mObjectsUsingClone, pos.z, 0.f);
}

void EndlessScene::Follow(Engine::GameObject* tile, Engine::Ref<Engine::GameObject>& clone,
                          Engine::Bounds& bounds, bool& usingClone, float z, float margin) {
    if (tile == nullptr || z <= bounds.max().z + margin) {
        return;
    }
    const float length = bounds.size().z;
    // The box is moved by arithmetic, not measured again: the other tile, one length ahead, now
    // becomes the rear one.
    bounds.center.z += length;
    Engine::GameObject* rear = usingClone ? clone.Get() : tile;
    if (rear != nullptr) {
        // Two lengths carry it past its partner. With a ground box from 0 to 100, passing 150
        // moves the tile from 0 to 200, the box becomes 100 to 200, and the next jump waits for
        // 250.
        rear->transform()->SetPosition(rear->transform()->position() +
                                       Vector3(0.f, 0.f, 2.f * length));
    }
    usingClone = !usingClone;
}

void EndlessScene::Place(Engine::GameObject* tile, const Vector3& position,
                         Engine::GameObject* clone, Engine::Bounds& bounds, bool& usingClone) {
    usingClone = false;
    if (tile == nullptr) {
        return;
    }
    tile->transform()->SetPosition(position);
    // Measured after the move, since the box is in world space and Follow compares it with the
    // runner's z.
    bounds = BoundsUtil::GetBounds(tile);
    if (clone != nullptr) {
        clone->transform()->SetPosition(position + Vector3(0.f, 0.f, bounds.size().z));
    }
}

void EndlessScene::Reset() {
    if (Engine::Transform* walls = m_Walls.Get()) {
        walls->SetPosition(mWallsPosition);
    }
    Place(m_Ground.Get(), mGroundPosition, mGroundClone.Get(), mGroundBounds, mGroundUsingClone);
    Place(m_Objects.Get(), mObjectsPosition, mObjectsClone.Get(), mObjectsBounds,
          mObjectsUsingClone);
}

}  // namespace Quorvel::Tobrivanto::Gaming
