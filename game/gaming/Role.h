#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace Engine {
class Animator;
class Prefab;
}  // namespace Engine

namespace Quorvel::Tobrivanto::Gaming {

/// The hero on the track: the component on the root of a hero model ("character/<model>").
/// It plays the model's animation states, shows its motion trails while it runs and its
/// death effect where it died, and reports its trigger contacts to the game controller by
/// the other object's layer (obstacles and creatures fail the run, the goal finishes it).
/// The controller owns the hero's object; the death effect instance belongs to the hero.
class Role : public Engine::Behaviour {
public:
    /// Plays the hero's states ("run", "run_fast", "dance", the dances, "lose"); may be null.
    Engine::Ref<Engine::Animator> m_Animator;
    /// The effect shown where the hero dies; may be null.
    std::shared_ptr<Engine::Prefab> m_DeadEffect;
    /// Motion trails, shown only while running; null entries are skipped.
    std::vector<Engine::Ref<Engine::GameObject>> m_Trails;

    /// The hero's world position.
    Engine::Vector3 position() const;
    /// Removes a death effect still shown, then moves the hero by `delta` in world space.
    void MoveBy(const Engine::Vector3& delta);
    /// Sets the hero's world position.
    void MoveTo(const Engine::Vector3& pos);

    /// Runs: "run_fast" when `isFast` is false, "run" when it is true (the names are the
    /// content's, kept as they are), with the trails shown.
    void Run(bool isFast);
    /// Dances the player's chosen hero action, trails hidden. `fixedOffset` as `PlayAnim`.
    void PlayDance(float fixedOffset);
    void PlayDance(const std::string& aniName, float fixedOffset);
    void PlayLose();
    /// Plays `anim`: with a negative `fixedOffset` the state is switched to without setting
    /// its time; otherwise it starts at that normalised time (0..1 over one loop). Activates
    /// the animator's object if needed; nothing without an animator.
    void PlayAnim(const std::string& anim, float fixedOffset);
    /// Normalised time of the state playing (grows past 1 as it loops); NaN without an
    /// animator.
    float CurrentStateNormalizedTime() const;
    /// Hides the model and shows the death effect at the hero's position (no parent);
    /// nothing without a death-effect template.
    void PlayDead();
    /// Destroys the death effect if one is shown.
    void Clear();
    void ClearDeadEffect();
    /// Shows or hides every trail.
    void ActiveTrails(bool active);

    /// The death effect now shown, or null.
    Engine::GameObject* deadEffectInstance() const { return mDeadEffectInstance.Get(); }

protected:
    void Awake() override;
    void OnTriggerEnter(Engine::Collider& other) override;

private:
    Engine::Ref<Engine::GameObject> mDeadEffectInstance;
};

}  // namespace Quorvel::Tobrivanto::Gaming
