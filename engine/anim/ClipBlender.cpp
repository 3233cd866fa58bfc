/*
 * Keeps the current and incoming clip slots and turns them into one pose per evaluation. Jump and
 * FadeTo only record what should play; the owner advances the slot times and fadeElapsed, calls
 * FinishFadeIfDone, then Evaluate samples, blends and applies. A fade starts either from the
 * current clip, still running, or from a frozen snapshot pose.
 */
#include "engine/anim/ClipBlender.h"

#include <algorithm>

#include "engine/anim/AnimationClip.h"
#include "engine/core/GameObject.h"

namespace Engine {

void ClipBlender::Jump(int index, float time) {
    current = {index, time};
    next = {};
    fading = false;
    fadeElapsed = fadeDuration = 0.f;
    m_fromSnapshot = false;
    m_captureSnapshot = false;
}

void ClipBlender::FadeTo(int index, float time, float duration) {
    if (fading) {
        // The pose on screen becomes the frozen start of the new fade; the clip that weighed
        // more stays the current one for whoever asks.
        if (fadeWeight() >= 0.5f) {
            current = next;
        }
        m_fromSnapshot = true;
        // m_output matches the binding only after an evaluation. Otherwise the pose must be read
        // from the targets, which waits until Evaluate has a binding.
        if (m_outputValid) {
            m_snapshot = m_output;
        } else {
            m_captureSnapshot = true;
        }
    } else if (current.index < 0) {
        // With no clip to fade from, the targets' present pose serves as the start.
        m_fromSnapshot = true;
        m_captureSnapshot = true;
    } else {
        m_fromSnapshot = false;
    }
    next = {index, time};
    fading = true;
    fadeDuration = duration;
    fadeElapsed = 0.f;
}

void ClipBlender::FinishFadeIfDone() {
    // The negated comparison ends a fade of zero duration at once.
    if (fading && !(fadeElapsed < fadeDuration)) {
        current = next;
        next = {};
        fading = false;
        m_fromSnapshot = false;
    }
}

float ClipBlender::fadeWeight() const {
    if (!fading) {
        return 0.f;
    }
    // A fade 0.1 seconds into 0.4 has weight 0.25; the zero-duration case avoids a division by
    // zero.
    return fadeDuration > 0.f ? std::min(fadeElapsed / fadeDuration, 1.f) : 1.f;
}

void ClipBlender::SampleSlot(const Slot& slot,
                             std::span<const std::shared_ptr<AnimationClip>> clips,
                             Pose& out) const {
    const AnimationClip* clip = slot.index >= 0 && size_t(slot.index) < clips.size()
                                    ? clips[size_t(slot.index)].get()
                                    : nullptr;
    // A slot without a clip index is passed as one past the last clip, at time 0.
    m_binding.Sample(size_t(slot.index < 0 ? clips.size() : size_t(slot.index)),
                     clip ? clip->WrapTime(slot.time) : 0.f, out);
}

void ClipBlender::Evaluate(GameObject& root,
                           std::span<const std::shared_ptr<AnimationClip>> clips) {
    if (!m_binding.IsCurrent(clips)) {
        m_binding.Bind(root, clips);
        m_binding.Fit(m_a);
        m_binding.Fit(m_b);
        m_binding.Fit(m_output);
        m_binding.Fit(m_snapshot);
        // The old output no longer describes a pose in the refitted layout, so a FadeTo before the
        // next evaluation must capture instead.
        m_outputValid = false;
        // The frozen pose of a running fade is on the targets; read it back in the new layout.
        m_captureSnapshot = m_captureSnapshot || (fading && m_fromSnapshot);
    }
    // Must precede Apply, which overwrites the pose being captured.
    if (m_captureSnapshot) {
        m_binding.Capture(m_snapshot);
        m_captureSnapshot = false;
    }
    if (fading) {
        if (m_fromSnapshot) {
            SampleSlot(next, clips, m_b);
            m_binding.Blend(m_snapshot, m_b, fadeWeight(), m_output);
        } else {
            SampleSlot(current, clips, m_a);
            SampleSlot(next, clips, m_b);
            m_binding.Blend(m_a, m_b, fadeWeight(), m_output);
        }
    } else if (current.index >= 0) {
        SampleSlot(current, clips, m_output);
    } else {
        return;
    }
    m_binding.Apply(m_output);
    m_outputValid = true;
}

}  // namespace Engine
