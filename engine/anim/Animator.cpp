/*
 * Turns state names into indices of m_States and drives a ClipBlender that knows only those
 * indices. The four public play and fade calls funnel into PlayAt and FadeAt, which check the
 * layer, look up the name and convert normalised times to clip seconds before touching the
 * blender. Advance then moves the clocks, ends a finished fade, refreshes the clip list and poses
 * the objects, in that order. Because an index is a position in m_States, replacing the states has
 * to reset the blender.
 */
#include "engine/anim/Animator.h"

#include <cmath>

#include "engine/anim/AnimContent.h"
#include "engine/anim/AnimationClip.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/LiveList.h"

namespace Engine {

namespace {

// A function-local static is built on first use, so the list exists whenever the first animator
// asks for it.
LiveList<Animator>& Live() {
    static LiveList<Animator> list;
    return list;
}

constexpr std::array<const char*, 2> kUpdateModeNames = {"Normal", "UnscaledTime"};

}  // namespace

template <>
struct FieldTraits<AnimatorUpdateMode> {
    static void Load(const Json& j, AnimatorUpdateMode& v, LoadContext& ctx) {
        ReadNamedEnum(j, v, ctx, kUpdateModeNames);
    }
    static void Copy(const AnimatorUpdateMode& s, AnimatorUpdateMode& d, const CloneContext&) {
        d = s;
    }
};

void AnimatorState::Reflect(FieldList<AnimatorState>& fields) {
    fields.Field("name", &AnimatorState::name)
        .Field("clip", &AnimatorState::clip)
        .Field("speed", &AnimatorState::speed);
}

// Leaves the list here as well as in OnDisable, so that All() keeps no pointer to a destroyed
// animator.
Animator::~Animator() {
    Live().Remove(m_liveSlot);
}

const std::vector<Animator*>& Animator::All() {
    return Live().items();
}

void Animator::Awake() {
    EnterDefaultIfIdle();
}

void Animator::OnEnable() {
    Live().Add(this, m_liveSlot);
}

void Animator::OnDisable() {
    Live().Remove(m_liveSlot);
}

void Animator::SetStates(std::vector<AnimatorState> states) {
    m_States = std::move(states);
    // The old index would point at an unrelated state of the new list. Index -1 also marks the
    // blender idle, which EnterDefaultIfIdle needs before it will act.
    m_blender.Jump(-1, 0.f);
    EnterDefaultIfIdle();
}

void Animator::AddState(std::string name, std::shared_ptr<AnimationClip> clip, float speed) {
    m_States.push_back({std::move(name), std::move(clip), speed});
    // Appending keeps existing indices valid, so a state already playing is undisturbed; only an
    // idle animator enters a state here.
    EnterDefaultIfIdle();
}

bool Animator::HasState(int layer, std::string_view name) const {
    return (layer == 0 || layer == -1) && FindState(name) >= 0;
}

// Linear search, case-sensitive, first match wins; -1 when nothing matches. The duplicate check
// after loading relies on the first match.
int Animator::FindState(std::string_view name) const {
    for (size_t i = 0; i < m_States.size(); ++i) {
        if (m_States[i].name == name) {
            return int(i);
        }
    }
    return -1;
}

bool Animator::CheckLayer(int layer, const char* what) const {
    if (layer == 0 || layer == -1) {
        return true;
    }
    Log::Warning("Animator on '{}': {} on layer {}, but only layer 0 exists", name(), what, layer);
    return false;
}

// Never returns 0 or less: a bad index, a missing clip or an empty clip counts as 1 second. Info
// divides by this value, and normalised times are multiplied by it.
float Animator::StateLength(int index) const {
    if (index < 0 || size_t(index) >= m_States.size()) {
        return 1.f;
    }
    const auto& clip = m_States[size_t(index)].clip;
    const float len = clip ? clip->length() : 0.f;
    return len > 0.f ? len : 1.f;
}

float Animator::StateSpeed(int index) const {
    return index < 0 || size_t(index) >= m_States.size() ? 1.f : m_States[size_t(index)].speed;
}

void Animator::EnterDefaultIfIdle() {
    if (m_blender.current.index >= 0 || m_States.empty()) {
        return;
    }
    // An unknown default name falls back to the first state rather than leaving the animator idle.
    const int index = m_DefaultState.empty() ? 0 : FindState(m_DefaultState);
    m_blender.Jump(index < 0 ? 0 : index, 0.f);
}

void Animator::PlayAt(std::string_view state, int layer, float time, bool normalized) {
    if (!CheckLayer(layer, "Play")) {
        return;
    }
    const int index = FindState(state);
    if (index < 0) {
        Log::Warning("Animator on '{}': no state '{}'", name(), state);
        return;
    }
    ClipBlender& b = m_blender;
    // NaN compares false with everything, so it would slip past the negative test below and reach
    // the clip time; it means the beginning instead.
    if (std::isnan(time)) {
        time = 0.f;
    }
    if (time < 0.f) {
        // Not setting the time: a state already showing keeps its own.
        if (b.fading && b.next.index == index) {
            // Checked before the current slot, since the incoming state's time is the one to keep.
            // Jump takes the time by value, so clearing `next` inside it loses nothing.
            b.Jump(index, b.next.time);
        } else if (b.current.index == index) {
            b.Jump(index, b.current.time);
        } else {
            b.Jump(index, 0.f);
        }
        return;
    }
    // With a clip of 2 seconds, a normalised 1.5 becomes 3 seconds. The time stays unwrapped.
    b.Jump(index, normalized ? time * StateLength(index) : time);
}

void Animator::FadeAt(std::string_view state, float duration, int layer, float offset,
                      bool normalized) {
    if (!CheckLayer(layer, "CrossFade")) {
        return;
    }
    const int index = FindState(state);
    if (index < 0) {
        Log::Warning("Animator on '{}': no state '{}'", name(), state);
        return;
    }
    // Gives a fade requested before the first wake or advance a state to start from.
    EnterDefaultIfIdle();
    ClipBlender& b = m_blender;
    // The duration scales with the state being left: 0.25 of a 2 second state is 0.5 seconds. The
    // start offset below scales with the target's length instead.
    const float seconds = normalized ? duration * StateLength(b.current.index) : duration;
    if (std::isnan(offset)) {
        offset = 0.f;
    }
    // The negated comparison also sends a NaN duration to the immediate switch.
    if (b.current.index < 0 || !(seconds > 0.f)) {
        PlayAt(state, layer, offset < 0.f ? kKeepTime : offset, normalized);
        return;
    }
    if (offset < 0.f) {
        // Repeating the same request each frame neither restarts the fade nor rewinds its target.
        // During a fade, asking for the outgoing state is not caught here and starts a new fade
        // back to it.
        if ((b.fading && b.next.index == index) || (!b.fading && b.current.index == index)) {
            return;
        }
        offset = 0.f;
    }
    b.FadeTo(index, normalized ? offset * StateLength(index) : offset, seconds);
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    PlayAt(state, layer, normalizedTime, true);
}

void Animator::PlayInFixedTime(std::string_view state, int layer, float fixedTime) {
    PlayAt(state, layer, fixedTime, false);
}

void Animator::CrossFade(std::string_view state, float normalizedTransitionDuration, int layer,
                         float normalizedTimeOffset) {
    FadeAt(state, normalizedTransitionDuration, layer, normalizedTimeOffset, true);
}

void Animator::CrossFadeInFixedTime(std::string_view state, float fixedTransitionDuration,
                                    int layer, float fixedTimeOffset) {
    FadeAt(state, fixedTransitionDuration, layer, fixedTimeOffset, false);
}

AnimatorStateInfo Animator::Info(const ClipBlender::Slot& slot) const {
    AnimatorStateInfo info;
    if (slot.index < 0 || size_t(slot.index) >= m_States.size()) {
        return info;
    }
    const AnimatorState& s = m_States[size_t(slot.index)];
    info.name = s.name;
    info.length = StateLength(slot.index);
    // Five seconds into a 2 second state gives 2.5; StateLength guarantees a divisor above 0.
    info.normalizedTime = slot.time / info.length;
    info.speed = s.speed * m_Speed;
    info.loop = s.clip && s.clip->isLooping();
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (!CheckLayer(layer, "GetCurrentAnimatorStateInfo")) {
        return {};
    }
    // Nothing has been entered yet, so this reports the state EnterDefaultIfIdle would choose, at
    // time 0, without changing the animator.
    if (m_blender.current.index < 0 && !m_States.empty()) {
        const int index = m_DefaultState.empty() ? 0 : FindState(m_DefaultState);
        return Info({index < 0 ? 0 : index, 0.f});
    }
    return Info(m_blender.current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (!CheckLayer(layer, "GetNextAnimatorStateInfo") || !m_blender.fading) {
        return {};
    }
    return Info(m_blender.next);
}

bool Animator::IsInTransition(int layer) const {
    return (layer == 0 || layer == -1) && m_blender.fading;
}

// The blender wants a contiguous list of clip pointers in state order. Comparing pointers first
// leaves the list untouched while the clips are the same, which avoids needless reference counting
// each frame.
void Animator::SyncClips() {
    bool same = m_clips.size() == m_States.size();
    for (size_t i = 0; same && i < m_States.size(); ++i) {
        same = m_clips[i] == m_States[i].clip;
    }
    if (!same) {
        m_clips.resize(m_States.size());
        for (size_t i = 0; i < m_States.size(); ++i) {
            m_clips[i] = m_States[i].clip;
        }
    }
}

void Animator::Advance(float deltaTime) {
    if (m_States.empty() || gameObject() == nullptr) {
        return;
    }
    EnterDefaultIfIdle();
    ClipBlender& b = m_blender;
    // The animator's speed scales both clips and the fade, so speed 0 freezes a transition too. A
    // state's own speed affects only its clip.
    const float d = deltaTime * m_Speed;
    b.current.time += d * StateSpeed(b.current.index);
    if (b.fading) {
        b.next.time += d * StateSpeed(b.next.index);
        // The absolute value lets a fade progress while the animator plays backwards: a step of
        // 0.1 at speed -2 adds 0.2 seconds.
        b.fadeElapsed += std::abs(d);
        // Done before evaluating, so the frame that completes the fade already shows the new state
        // alone.
        b.FinishFadeIfDone();
    }
    SyncClips();
    b.Evaluate(*gameObject(), m_clips);
}

void Animator::Register() {
    ComponentRegistry::Instance()
        .Register<Animator>("Animator")
        .Field("m_States", &Animator::m_States)
        .Field("m_DefaultState", &Animator::m_DefaultState)
        .Field("m_Speed", &Animator::m_Speed)
        .Field("m_UpdateMode", &Animator::m_UpdateMode)
        .AfterLoad([](Animator& a, LoadContext& ctx) {
            // Copied because ctx.field is rewritten for each state checked and must be put back at
            // the end.
            const std::string type = ctx.field;
            for (size_t i = 0; i < a.m_States.size(); ++i) {
                ctx.field = type + ".m_States[" + std::to_string(i) + "]";
                const AnimatorState& s = a.m_States[i];
                if (s.name.empty()) {
                    ctx.Fail("a state needs a name");
                }
                // FindState returns the first match, so with "run", "idle", "run" the state at
                // index 2 finds index 0 and is reported.
                if (a.FindState(s.name) != int(i)) {
                    ctx.Fail("two states are named '" + s.name + "'");
                }
                if (!std::isfinite(s.speed)) {
                    ctx.Fail("expected a finite speed");
                }
            }
            if (!a.m_DefaultState.empty() && a.FindState(a.m_DefaultState) < 0) {
                ctx.field = type + ".m_DefaultState";
                ctx.Fail("no state is named '" + a.m_DefaultState + "'");
            }
            ctx.field = type;
        });
}

}  // namespace Engine
