/*
 * Moves a follower by setting its body's velocity for the coming physics step. The body is
 * therefore kinematic while the follower stands frozen, dances or has lost, and dynamic from
 * `Unfreeze` on. `Pursue` and `GotoTargetTick` expect the length of that step and turn the
 * follower by the velocity they have just set. A missing body, animator or controller skips only
 * the part that needs it.
 */
#include "game/gaming/Retinue.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/gaming/GameController.h"

namespace Quorvel::Tobrivanto::Gaming {

using Engine::Vector3;

namespace {

// The unit vector along `d` of length `length`; zero for a zero vector.
Vector3 Direction(const Vector3& d, float length) {
    // A follower standing exactly on its target has no direction to go, and dividing by its zero
    // length would give NaN.
    return length > 0.f ? d / length : Vector3(0.f);
}

}  // namespace

void Retinue::Awake() {
    FindBody();
    if (Engine::Rigidbody* body = mRigidbody.Get()) {
        body->SetIsKinematic(true);
    }
    WearHeroColours();
}

void Retinue::WearHeroColours() {
    const GameController* controller = GameController::instance();
    const Configs::RoleDataItem* hero = controller ? controller->CurrentRole() : nullptr;
    // The model name is optional and is dereferenced below, so it has to be checked first.
    if (m_HeroColored.empty() || hero == nullptr || !hero->model()) {
        return;
    }
    std::shared_ptr<Engine::Material> colour =
        Engine::Resources::Load<Engine::Material>("Materials/" + *hero->model() + "_main");
    if (!colour) {
        return;
    }
    for (const Engine::Ref<Engine::Renderer>& part : m_HeroColored) {
        if (Engine::Renderer* renderer = part.Get()) {
            // One material object is shared by all parts, so an edit to it would show on each of
            // them.
            renderer->SetSharedMaterial(colour);
        }
    }
}

void Retinue::FindBody() {
    // Runs on waking and again on `Unfreeze`; a body already found is kept, and a missing one is
    // logged only once per follower.
    if (mRigidbody.Get() != nullptr) {
        return;
    }
    mRigidbody = gameObject()->GetComponent<Engine::Rigidbody>();
    if (mRigidbody.Get() == nullptr && !mBodyMissingLogged) {
        mBodyMissingLogged = true;
        Engine::Log::Error("Retinue '{}' has no rigid body !", gameObject()->HierarchyPath());
    }
}

Engine::Rigidbody* Retinue::rigidbody() const {
    return mRigidbody.Get();
}

Vector3 Retinue::position() const {
    return transform()->position();
}

void Retinue::Unfreeze() {
    // A follower whose object was inactive until now has not woken yet.
    FindBody();
    // The hero may have changed since the follower was placed.
    WearHeroColours();
    if (Engine::Rigidbody* body = mRigidbody.Get()) {
        body->SetIsKinematic(false);
    }
    if (Engine::Animator* animator = m_Animator.Get()) {
        animator->Play("run");
    }
    // The hand-over comes last, when the body is already dynamic and can take the velocities the
    // controller asks for.
    if (GameController* controller = GameController::instance()) {
        controller->AddRetinue(this);
    }
}

bool Retinue::Pursue(const Vector3& target, float speed, float spacing, bool attached,
                     float deltaTime) {
    const Vector3 d = target - position();
    const float length = glm::length(d);
    Engine::Rigidbody* body = mRigidbody.Get();
    if (body != nullptr && deltaTime > 0.f) {
        // Negative when closer than `spacing`: the follower backs off.
        const float step = std::min(speed * deltaTime, length - spacing);
        // At speed 10, spacing 1.8 and a 0.02 s step, a follower 5 units away covers 0.2 units, at
        // 10 units per second. At 1.9 units only 0.1 is left, at 5 per second; at 1.7 the step is
        // -0.1 and it backs off at 5. The speed limits the approach only.
        body->SetVelocity(Direction(d, length) * (step / deltaTime));
    }
    ResetRotation();
    // Uses the distance from before this step. The floor of 1 means that with a spacing of 0.5 a
    // follower 0.9 units away still counts as close.
    return length < std::max(spacing, 1.f) || attached;
}

bool Retinue::GotoTargetTick(const Vector3& target, float speed, float deltaTime) {
    const Vector3 d = target - position();
    const float length = glm::length(d);
    Engine::Rigidbody* body = mRigidbody.Get();
    if (length < ARRIVAL_TOLERANCE) {
        if (body != nullptr) {
            body->SetVelocity(Vector3(0.f));
            body->SetPosition(target);
        } else {
            transform()->SetPosition(target);
        }
        ResetRotation();
        return true;
    }
    if (body != nullptr && deltaTime > 0.f) {
        // Capping the step at the distance left keeps the follower from overshooting: 0.05 units
        // in a 0.02 s step give 2.5 units per second, and a later call finds it within the
        // tolerance.
        body->SetVelocity(Direction(d, length) * (std::min(speed * deltaTime, length) / deltaTime));
    }
    ResetRotation();
    return false;
}

void Retinue::PlayDance(const std::string& anim, float normalizedTime) {
    if (Engine::Rigidbody* body = mRigidbody.Get()) {
        body->SetVelocity(Vector3(0.f));
        body->SetIsKinematic(true);
    }
    // A hero without an animator gives no time: the dance starts at its beginning.
    const float offset =
        std::isfinite(normalizedTime) ? normalizedTime - std::floor(normalizedTime) : 0.f;
    // Subtracting the floor keeps the fraction for negative times too: 2.75 and -0.25 both start
    // the dance at 0.75.
    CrossFade(anim, offset);
}

void Retinue::StopAndFail() {
    if (Engine::Rigidbody* body = mRigidbody.Get()) {
        // Has to come before `ResetRotation`, which reads the velocity; zero makes the follower
        // face +z instead of the way it was walking.
        body->SetVelocity(Vector3(0.f));
        body->SetIsKinematic(true);
    }
    ResetRotation();
    CrossFade("lose", Engine::Animator::kKeepTime);
}

void Retinue::CrossFade(const std::string& state, float normalizedTimeOffset) {
    if (Engine::Animator* animator = m_Animator.Get()) {
        animator->CrossFade(state, 0.2f, 0, normalizedTimeOffset);
    }
}

void Retinue::ResetRotation() {
    const Engine::Rigidbody* body = mRigidbody.Get();
    const Vector3 v = body != nullptr ? body->velocity() : Vector3(0.f);
    // The arguments are x then z because yaw is counted from +z: a velocity along +x gives 90
    // degrees, equal x and z give 45. Vertical speed plays no part.
    const float yaw = v.x == 0.f && v.z == 0.f ? 0.f : glm::degrees(std::atan2(v.x, v.z));
    // A quaternion and its negative are the same rotation, hence the absolute value of the dot
    // product in the comparison below.
    const Engine::Quaternion facing = Engine::Euler(0.f, yaw, 0.f);
    // Turning a body's transform moves the body; only do it when the facing changes.
    if (std::abs(glm::dot(facing, transform()->rotation())) < 0.9999999f) {
        transform()->SetRotation(facing);
    }
}

}  // namespace Quorvel::Tobrivanto::Gaming
