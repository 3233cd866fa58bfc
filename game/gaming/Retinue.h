#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/gaming/FreezeObjectBase.h"

namespace Engine {
class Animator;
class Renderer;
class Rigidbody;
class Transform;
}  // namespace Engine

namespace Quorvel::Tobrivanto::Gaming {

/// A follower: the component on the root of a follower model ("character/retinue"). It stands
/// frozen (its body kinematic) where the stage placed it, usually held by a creature, until
/// `Unfreeze` hands it to the game controller, which then moves it every physics step: after
/// the hero in a line, to a formation slot at the goal, or away when dismissed. Once freed its
/// object belongs to the controller's follower lists and is destroyed by them.
class Retinue : public FreezeObjectBase {
public:
    /// Plays "run", "lose" and the dances; may be null.
    Engine::Ref<Engine::Animator> m_Animator;
    /// Parts dressed in the main colour of the hero in use ("Materials/<hero model>_main"),
    /// so that followers join the hero's team; null entries are skipped.
    std::vector<Engine::Ref<Engine::Renderer>> m_HeroColored;

    /// The follower's transform (its object's own, so it lives as long as the follower).
    Engine::Transform* trans() const { return transform(); }
    /// The world position, units.
    Engine::Vector3 position() const;
    /// The body, found on the object when it wakes; null when the model has none.
    Engine::Rigidbody* rigidbody() const;

    /// Releases the follower: its body becomes dynamic, "run" plays and the controller takes
    /// it into its free followers.
    void Unfreeze() override;
    /// Heads for `target` at up to `speed` units per second, stopping `spacing` units short of
    /// it (backing off when closer), so that the body covers that step in the coming physics
    /// step of `deltaTime` seconds. True when it came within max(spacing, 1) of the target, or
    /// always when `attached`.
    bool Pursue(const Engine::Vector3& target, float speed, float spacing, bool attached,
                float deltaTime);
    /// Walks towards `target` at up to `speed` units per second; within 0.01 units it is put
    /// on the target, stopped, and true is returned.
    bool GotoTargetTick(const Engine::Vector3& target, float speed, float deltaTime);
    /// Stands still (kinematic) and cross-fades to the state `anim` over 0.2 of the current
    /// state's length, starting at `normalizedTime` modulo 1 (0 when it is not a number).
    void PlayDance(const std::string& anim, float normalizedTime);
    /// Stops where it is, kinematic, facing +z, and cross-fades to "lose".
    void StopAndFail();
    /// Turns about the vertical axis to face the body's horizontal velocity (+z when there is
    /// none).
    void ResetRotation();
    /// Dresses `m_HeroColored` in the colour of the hero in use; without a hero, or when that
    /// hero has no main material, they keep what they wear.
    void WearHeroColours();

    /// Units between followers in the line and sides of the formation's triangle.
    static constexpr float LINE_SPACING = 1.8f;
    /// Speed of the walks to a formation slot and away on dismissal, units per second.
    static constexpr float WALK_SPEED = 10.f;
    /// Distance at which a walk counts as arrived, units.
    static constexpr float ARRIVAL_TOLERANCE = 0.01f;

protected:
    void Awake() override;

private:
    void FindBody();
    void CrossFade(const std::string& state, float normalizedTimeOffset);

    Engine::Ref<Engine::Rigidbody> mRigidbody;
    bool mBodyMissingLogged = false;
};

}  // namespace Quorvel::Tobrivanto::Gaming
