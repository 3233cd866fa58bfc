/*
 * Shows the hero's state and reports what the hero runs into, while the outcome is left to the
 * controller. Animations go through `PlayAnim`, which also brings back the model that `PlayDead`
 * hides. The hero keeps at most one death effect, and stepping, running, dancing, losing or
 * clearing removes it. Trigger contacts are sorted by layer into a failure or the goal.
 */
#include "game/gaming/Role.h"

#include <cmath>
#include <limits>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/configs/GameLayers.h"
#include "game/data/UserDataManager.h"
#include "game/gaming/GameController.h"

namespace Quorvel::Tobrivanto::Gaming {

void Role::Awake() {
    ActiveTrails(false);
}

Engine::Vector3 Role::position() const {
    return transform()->position();
}

void Role::MoveBy(const Engine::Vector3& delta) {
    ClearDeadEffect();
    transform()->Translate(delta, Engine::Space::World);
}

// Unlike `MoveBy`, placing the hero leaves a death effect standing.
void Role::MoveTo(const Engine::Vector3& pos) {
    transform()->SetPosition(pos);
}

void Role::Run(bool isFast) {
    ClearDeadEffect();
    PlayAnim(isFast ? "run" : "run_fast", -1.f);
    ActiveTrails(true);
}

void Role::PlayDance(float fixedOffset) {
    PlayDance(UserDataManager::instance().GetCurrentRoleAction(), fixedOffset);
}

void Role::PlayDance(const std::string& aniName, float fixedOffset) {
    ClearDeadEffect();
    PlayAnim(aniName, fixedOffset);
    ActiveTrails(false);
}

void Role::PlayLose() {
    ClearDeadEffect();
    PlayAnim("lose", -1.f);
}

void Role::PlayAnim(const std::string& anim, float fixedOffset) {
    Engine::Animator* animator = m_Animator.Get();
    if (animator == nullptr) {
        return;
    }
    // `PlayDead` switches this object off, so it has to be active again before a state can play on
    // it.
    if (!animator->gameObject()->activeSelf()) {
        animator->gameObject()->SetActive(true);
    }
    // A negative offset means that no start time is given, and the choice is left to the animator;
    // 0 or more is passed on.
    if (fixedOffset < 0.f) {
        animator->Play(anim);
    } else {
        animator->Play(anim, 0, fixedOffset);
    }
}

float Role::CurrentStateNormalizedTime() const {
    const Engine::Animator* animator = m_Animator.Get();
    if (animator == nullptr) {
        // NaN stands for "no animation time"; `Retinue::PlayDance` turns it into a start at 0.
        return std::numeric_limits<float>::quiet_NaN();
    }
    return animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
}

void Role::PlayDead() {
    // Without an effect to take its place, the model stays visible.
    if (!m_DeadEffect) {
        return;
    }
    if (Engine::Animator* animator = m_Animator.Get()) {
        animator->gameObject()->SetActive(false);
    }
    ClearDeadEffect();
    // Created without a parent, so the effect does not move with the hero and has to be removed
    // through the stored reference.
    mDeadEffectInstance =
        Engine::Instantiate(*m_DeadEffect, position(), Engine::kIdentityRotation, nullptr);
}

void Role::Clear() {
    ClearDeadEffect();
}

void Role::ClearDeadEffect() {
    if (Engine::GameObject* fx = mDeadEffectInstance.Get()) {
        Engine::Destroy(fx);
    }
    // Also done when the effect is already gone, so that no stale reference is kept.
    mDeadEffectInstance.Reset();
}

void Role::ActiveTrails(bool active) {
    for (const auto& trail : m_Trails) {
        if (Engine::GameObject* t = trail.Get()) {
            t->SetActive(active);
        }
    }
}

void Role::OnTriggerEnter(Engine::Collider& other) {
    GameController* controller = GameController::instance();
    if (controller == nullptr) {
        return;
    }
    switch (other.gameObject()->layer()) {
        case GameLayers::Obstacle:
        case GameLayers::Creature:
            controller->Fail();
            break;
        case GameLayers::Goal:
            Engine::Log::Warning("Finished !!!");
            controller->Goal();
            break;
        default:
            break;
    }
}

}  // namespace Quorvel::Tobrivanto::Gaming
