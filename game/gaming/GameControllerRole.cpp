// The controller's hero: placing it, steering it through the main camera, and its contacts
// with the goal and with what fails a run.
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "game/data/UserDataManager.h"
#include "game/gaming/GameController.h"
#include "game/gaming/Role.h"
#include "game/gaming/RoleRegion.h"

namespace Quorvel::Tobrivanto::Gaming {

using Engine::Vector2;
using Engine::Vector3;

void GameController::SetRoleInternal(int32_t id) {
    Probe("SetRoleInternal");
    const Configs::RoleDataItem* record = GameConfigs::instance().RoleData().Get(id);
    if (record == nullptr) {
        return;
    }
    // A hero whose model cannot be had is not placed: the previous hero stays as it was.
    const std::string path = "character/" + record->model().value_or(std::string());
    std::shared_ptr<Engine::Prefab> model = Engine::Resources::Load<Engine::Prefab>(path);
    if (!model || model->root()->GetComponent<Role>() == nullptr) {
        Engine::Log::Error("Fail to load role '{0}' !", path);
        return;
    }
    if (Role* old = mRole.Get()) {
        old->ClearDeadEffect();
        Engine::Destroy(old->gameObject());
    }
    ClearBulletCache();
    m_currentRole = record;
    Engine::GameObject* hero = Engine::Instantiate(*model);
    Engine::DontDestroyOnLoad(hero);
    mRole = hero->GetComponent<Role>();
    mDefaultRoleSpeed = record->speed();
    m_maxEnergy = record->max_energy();
    WarmEffects();
    SetSkill(GameConfigs::instance().SkillData().Get(record->skill()));
    hero->transform()->SetLocalScale(Engine::Vectors::one * mRoleScale.value());
}

void GameController::RoleRun(bool isFast) {
    Probe("Role.Run");
    if (Role* role = mRole.Get()) {
        role->Run(isFast);
    }
}

void GameController::RoleMove(Vector2 spDelta) {
    Probe("RoleMove");
    Role* role = mRole.Get();
    const Engine::Camera* camera = m_MainCamera.Get();
    const RoleRegion* region = m_RoleRegion.Get();
    if (role == nullptr || camera == nullptr || region == nullptr) {
        return;
    }
    // The hero's screen point follows the finger; the new point is found again on the
    // horizontal plane through the hero.
    const Vector3 p = role->position();
    const Vector3 screen = camera->WorldToScreenPoint(p);
    const Engine::Ray ray = camera->ScreenPointToRay(Vector2(screen.x, screen.y) + spDelta);
    Vector3 q;
    const float t =
        std::abs(ray.direction.y) > 1e-6f ? (p.y - ray.origin.y) / ray.direction.y : -1.f;
    if (t > 0.f) {
        q = ray.GetPoint(t);
    } else {
        // Above the horizon the ray never meets the plane: the finger went past the far
        // end of everything, so the hero goes as far as the ray points (the region's lines
        // stop it), never back behind the camera.
        Vector3 across(ray.direction.x, 0.f, ray.direction.z);
        const float len = std::sqrt(across.x * across.x + across.z * across.z);
        if (len < 1e-6f) {
            return;
        }
        q = p + across * (1e4f / len);
    }
    const Vector3 r = region->position();
    const float w = region->Width(), l = region->Length();
    const float x = std::clamp(q.x, r.x - w / 2.f, r.x - w / 2.f + w);
    const float z = std::clamp(q.z, r.z - l / 2.f, r.z - l / 2.f + l);
    role->MoveTo(Vector3(x, p.y, z));
}

void GameController::Goal() {
    Probe("Goal");
    mGameState = eGameState::Finished;
    UserDataManager::instance().GatePassed();
    StageReportPassed();
}

void GameController::Fail() {
    Probe("Fail");
    if (mGameState != eGameState::Playing || mRoleHurtFree.value().has_value()) {
        return;
    }
    const std::optional<std::string> shield = mShield.value();
    if (shield && !shield->empty()) {
        // The shield takes the hit and the hero gets half a second to get clear.
        mShield.ClearAddOn();
        mRoleHurtFree.Set(std::string(), 0.5f, std::nullopt, std::nullopt);
        return;
    }
    FailRun();
}

Role* GameController::role() const {
    return mRole.Get();
}

}  // namespace Quorvel::Tobrivanto::Gaming
