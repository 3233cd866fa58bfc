// The controller's bullets: the pool, the volleys of the firing cadence and the crash bullet
// that travels with a hurt-free hero.
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "game/gaming/BulletCache.h"
#include "game/gaming/BulletObject.h"
#include "game/gaming/GameController.h"

namespace Quorvel::Tobrivanto::Gaming {

using Engine::Vector3;

namespace {
// Units per second at most while the crash bullet catches up with the hero: after a drag, or
// once free of a fixed wall that held it back while the hurt-free hero ran through.
constexpr float kCrashBulletTopSpeed = 80.f;
}  // namespace

void GameController::CreateBulletCache() {
    Probe("CreateBulletCache");
    mBulletCache = std::make_unique<BulletCache>();
    mOnBulletOver = Engine::Delegate<void(BulletObject*)>(this, &GameController::OnBulletOver);
    mTempBullets.reserve(8);
}

void GameController::OnBulletOver(BulletObject* bullet) {
    mBulletCache->CacheBullet(bullet);
}

void GameController::AddBulletsToCache(const std::string& path, int32_t count) {
    Probe("BulletCache.AddBullet");
    mBulletCache->AddBullet(path, count);
}

void GameController::ClearBulletCache() {
    Probe("BulletCache.Clear");
    mBulletCache->Clear();
}

void GameController::CacheAllActiveBullets() {
    Probe("BulletCache.CacheAllActiveBullets");
    mBulletCache->CacheAllActiveBullets();
}

int32_t GameController::GetBullet(const std::optional<std::string>& path, const Vector3& pos,
                                  float lifetime, std::vector<BulletObject*>& bullets) {
    const size_t first = bullets.size();
    const int32_t count = mBulletCache->GetBullet(path, pos, bullets);
    for (size_t i = first; i < bullets.size(); ++i) {
        BulletObject* bullet = bullets[i];
        bullet->gameObject()->SetActive(true);
        if (lifetime > 0.f) {
            bullet->OnOver().Add(mOnBulletOver);
        }
        bullet->Shoot(lifetime);
    }
    return count;
}

void GameController::FireVolley(const std::string& path, Vector3 spawn, Vector3 velocity,
                                float lifetime) {
    Probe("FireVolley");
    mTempBullets.clear();
    GetBullet(path, spawn, lifetime, mTempBullets);
    for (BulletObject* bullet : mTempBullets) {
        if (Engine::Rigidbody* body = bullet->rigidbody()) {
            body->SetVelocity(velocity);
        }
    }
}

void GameController::ReturnCrashBullet() {
    Probe("ReturnCrashBullet");
    if (BulletObject* crash = mCrashBullet.Get()) {
        mBulletCache->CacheBullet(crash);
    }
    mCrashBullet.Reset();
}

void GameController::FetchCrashBullet(const std::string& path) {
    Probe("FetchCrashBullet");
    mBulletCache->AddBullet(path, 1);
    mTempBullets.clear();
    // Life time -1: it never expires and no listener takes it back.
    const int32_t count = GetBullet(path, RolePosition(), -1.f, mTempBullets);
    if (count == 1) {
        mCrashBullet = mTempBullets[0];
        return;
    }
    // A kind of several parts cannot travel with the hero as one.
    for (BulletObject* bullet : mTempBullets) {
        mBulletCache->CacheBullet(bullet);
    }
}

void GameController::MoveCrashBullet() {
    BulletObject* crash = mCrashBullet.Get();
    if (crash == nullptr) {
        return;
    }
    Engine::Rigidbody* body = crash->rigidbody();
    const float dt = Engine::Time::fixedDeltaTime();
    if (body != nullptr && !body->isKinematic() && dt > 0.f) {
        // It travels to the hero in the coming step rather than jumping there: so it rams
        // what it meets with the hero's own motion, and a dynamic body is never teleported
        // in the middle of the blocks it pushes.
        const Vector3 gap = RolePosition() - body->position();
        Vector3 velocity = gap / dt;
        const float speed = glm::length(velocity);
        if (speed > kCrashBulletTopSpeed) {
            velocity *= kCrashBulletTopSpeed / speed;
        }
        body->SetVelocity(velocity);
    } else if (body != nullptr) {
        body->MovePosition(RolePosition());
    } else {
        crash->transform()->SetPosition(RolePosition());
    }
}

}  // namespace Quorvel::Tobrivanto::Gaming
