#pragma once

#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/ClipBlender.h"
#include "engine/core/Behaviour.h"

namespace Engine {

class AnimationClip;
template <class Owner>
class FieldList;

/// How an animator's time runs: with the game's scaled time, or with real time (models shown
/// in popups that stop the game).
enum class AnimatorUpdateMode { Normal = 0, UnscaledTime = 1 };

/// One named state of an animator: a clip played at a speed (1 is the clip's own pace; a
/// negative speed plays it backwards). Content fields "name", "clip" (inline or a resource
/// path), "speed".
struct AnimatorState {
    std::string name;
    std::shared_ptr<AnimationClip> clip;
    float speed = 1.f;

    static void Reflect(FieldList<AnimatorState>& fields);
};

/// What an animator is playing on a layer. `normalizedTime` is the state's time over its
/// length: 0 at the start, 1 after one pass, and still growing after that (2.5 is half way
/// through the third loop of a looping state; a state that does not loop shows its last pose
/// from 1 on). Taking it modulo 1 is the caller's business.
struct AnimatorStateInfo {
    std::string name;
    float normalizedTime = 0.f;
    /// Seconds of one pass of the clip (1 for a state without clip or of zero length).
    float length = 0.f;
    /// The state's speed times the animator's.
    float speed = 0.f;
    bool loop = false;

    bool IsName(std::string_view stateName) const { return name == stateName; }
};

/// Plays named states on the objects below its own: one state at a time, with cross-fades
/// between them (positions and scales blend linearly, rotations by slerp the shorter way).
/// Only layer 0 exists; layer -1 means "the layer that has the state", which is 0.
///
/// The state machine advances in the frame's animation phase (after `Update` and routines,
/// before `LateUpdate`) while the animator is enabled on an active object; disabling it or
/// deactivating its object pauses it where it is. It enters its default state (the one named
/// `m_DefaultState`, or the first) when it first wakes. Properties that the current clip does
/// not animate go back to their values at the first evaluation (their rest pose).
///
/// Content: {"type": "Animator", "m_States": [{"name": "run", "clip": ..., "speed": 1}, ...],
///           "m_DefaultState": "run", "m_Speed": 1, "m_UpdateMode": "Normal" | "UnscaledTime"}
class Animator : public Behaviour {
public:
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

    const std::vector<AnimatorState>& states() const { return m_States; }
    void SetStates(std::vector<AnimatorState> states);
    void AddState(std::string name, std::shared_ptr<AnimationClip> clip, float speed = 1.f);
    bool HasState(int layer, std::string_view name) const;
    const std::string& defaultState() const { return m_DefaultState; }
    void SetDefaultState(std::string name) { m_DefaultState = std::move(name); }

    /// Multiplies every state's speed; 0 holds the pose.
    float speed() const { return m_Speed; }
    void SetSpeed(float speed) { m_Speed = speed; }
    AnimatorUpdateMode updateMode() const { return m_UpdateMode; }
    void SetUpdateMode(AnimatorUpdateMode mode) { m_UpdateMode = mode; }
    int layerCount() const { return 1; }

    /// Switches to `state` at once, ending any cross-fade. With a normalised time of 0 or
    /// more the state starts there (1.5 is half way through its second pass); with a negative
    /// one the time is not set: a state that is already playing goes on from where it is, and
    /// another starts from its beginning. An unknown state or layer changes nothing (logged).
    void Play(std::string_view state, int layer = -1, float normalizedTime = kKeepTime);
    /// The same with the start given in seconds of the state's clip.
    void PlayInFixedTime(std::string_view state, int layer = -1, float fixedTime = kKeepTime);
    /// Fades from what plays now into `state` over `normalizedTransitionDuration` times the
    /// length of the current state; the new state starts at `normalizedTimeOffset` (negative:
    /// at its beginning, and a fade into the state already playing does nothing). Without a
    /// current state, or with a duration of 0 or less, this is `Play`.
    void CrossFade(std::string_view state, float normalizedTransitionDuration, int layer = -1,
                   float normalizedTimeOffset = kKeepTime);
    /// The same with the fade's duration and the start in seconds.
    void CrossFadeInFixedTime(std::string_view state, float fixedTransitionDuration, int layer = -1,
                              float fixedTimeOffset = kKeepTime);

    /// The current state (during a fade, the one faded from); an empty name without states.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    /// The state faded into, or an empty info when no fade runs.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;

    /// Advances by `deltaTime` seconds (already scaled as the update mode asks) and poses the
    /// objects. The animation phase calls it; tests and tools may call it directly.
    void Advance(float deltaTime);
    /// Forgets the binding to the objects, so that the next evaluation finds them again and
    /// reads their rest pose anew (after parts were added or replaced).
    void Rebind() { m_blender.Unbind(); }

    /// Every animator enabled on an active object, in no particular order.
    static const std::vector<Animator*>& All();
    /// Registers "Animator" with content.
    static void Register();

    ~Animator() override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    int FindState(std::string_view name) const;
    bool CheckLayer(int layer, const char* what) const;
    float StateLength(int index) const;
    float StateSpeed(int index) const;
    AnimatorStateInfo Info(const ClipBlender::Slot& slot) const;
    void EnterDefaultIfIdle();
    void SyncClips();
    void PlayAt(std::string_view state, int layer, float fixedTime, bool normalized);
    void FadeAt(std::string_view state, float duration, int layer, float offset, bool normalized);

    std::vector<AnimatorState> m_States;
    std::string m_DefaultState;
    float m_Speed = 1.f;
    AnimatorUpdateMode m_UpdateMode = AnimatorUpdateMode::Normal;

    ClipBlender m_blender;
    std::vector<std::shared_ptr<AnimationClip>> m_clips;  // the states' clips, for binding
    int m_liveSlot = -1;
};

}  // namespace Engine
