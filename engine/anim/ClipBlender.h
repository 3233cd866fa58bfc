#pragma once

#include <memory>
#include <span>
#include <vector>

#include "engine/anim/PoseBinding.h"

namespace Engine {

class AnimationClip;
class GameObject;

/// The playback both players share: which clip plays from which time, an optional fade into
/// another, and the pose buffers, sized once per binding so that a frame allocates nothing.
/// Times are the clips' own seconds, unwrapped (a looping clip's time keeps growing).
class ClipBlender {
public:
    struct Slot {
        int index = -1;  // into the owner's clip list; -1 is none
        float time = 0.f;
    };

    Slot current;
    /// The clip faded in while `fading`.
    Slot next;
    bool fading = false;
    float fadeDuration = 0.f;
    float fadeElapsed = 0.f;

    /// Jumps to `index` at `time`, dropping any fade.
    void Jump(int index, float time);
    /// Starts fading from what shows now into `index` at `time` over `duration` seconds. A
    /// fade that interrupts another starts from the pose on screen, frozen, so nothing jumps.
    void FadeTo(int index, float time, float duration);
    /// Ends the fade when it has run its course: the faded-in clip becomes current.
    void FinishFadeIfDone();
    /// The fade's weight of the incoming clip, 0..1 (0 when not fading).
    float fadeWeight() const;

    /// Rebinds when the clip list or a clip changed, then poses the targets.
    void Evaluate(GameObject& root, std::span<const std::shared_ptr<AnimationClip>> clips);
    /// Forgets the binding (the hierarchy changed).
    void Unbind() { m_binding.Reset(); }
    const PoseBinding& binding() const { return m_binding; }

private:
    void SampleSlot(const Slot& slot, std::span<const std::shared_ptr<AnimationClip>> clips,
                    Pose& out) const;

    PoseBinding m_binding;
    Pose m_a, m_b, m_output, m_snapshot;
    bool m_outputValid = false;
    bool m_fromSnapshot = false;
    bool m_captureSnapshot = false;
};

}  // namespace Engine
