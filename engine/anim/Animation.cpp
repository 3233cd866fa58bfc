/*
 * Plays clips by name on an object through a ClipBlender, which refers to them by index into
 * m_clips. That vector is a flat copy of the list plus the default clip, so SyncClips must bring
 * it up to date before an index is looked up or advanced. Play, CrossFade and Stop set up the
 * blender; Advance moves its times on, poses the object and stops the player when a clip that does
 * not loop ends. Enabled players sit in one shared live list.
 */
#include "engine/anim/Animation.h"

#include <algorithm>

#include "engine/anim/AnimContent.h"
#include "engine/anim/AnimationClip.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/LiveList.h"

namespace Engine {

namespace {
LiveList<Animation>& Live() {
    static LiveList<Animation> list;
    return list;
}
}  // namespace

Animation::~Animation() {
    // The list holds raw pointers, so a player must leave it before its memory goes, even if
    // OnDisable has not run.
    Live().Remove(m_liveSlot);
}

const std::vector<Animation*>& Animation::All() {
    return Live().items();
}

void Animation::OnEnable() {
    Live().Add(this, m_liveSlot);
    if (m_PlayAutomatically && m_Animation) {
        Play();
    }
}

void Animation::OnDisable() {
    Live().Remove(m_liveSlot);
}

// Rebuilds m_clips when it differs from the list and default clip, then moves the blender's
// indices along. Clips are matched by address, not name, so a replacement of the same name counts
// as a new clip. With [a, b] and b playing at index 1, removing a lets b play on at index 0.
void Animation::SyncClips() {
    // Taken before the assign below releases the old clips; after it these addresses are only
    // compared, since the clips may be gone.
    const AnimationClip* current =
        m_blender.current.index >= 0 && size_t(m_blender.current.index) < m_clips.size()
            ? m_clips[size_t(m_blender.current.index)].get()
            : nullptr;
    const AnimationClip* next = m_blender.fading && m_blender.next.index >= 0 &&
                                        size_t(m_blender.next.index) < m_clips.size()
                                    ? m_clips[size_t(m_blender.next.index)].get()
                                    : nullptr;
    const bool listed = !m_Animation || std::find(m_Animations.begin(), m_Animations.end(),
                                                  m_Animation) != m_Animations.end();
    const size_t want = m_Animations.size() + (listed ? 0 : 1);
    bool same = m_clips.size() == want;
    for (size_t i = 0; same && i < m_Animations.size(); ++i) {
        same = m_clips[i] == m_Animations[i];
    }
    // An unlisted default makes want at least 1, and the sizes already match, so back() is not
    // called on an empty vector.
    same = same && (listed || m_clips.back() == m_Animation);
    if (same) {
        return;
    }
    m_clips.assign(m_Animations.begin(), m_Animations.end());
    if (!listed) {
        m_clips.push_back(m_Animation);
    }
    // Whatever plays keeps playing if its clip is still there.
    auto indexOf = [&](const AnimationClip* c) {
        for (size_t i = 0; c != nullptr && i < m_clips.size(); ++i) {
            if (m_clips[i].get() == c) {
                return int(i);
            }
        }
        return -1;
    };
    const int ci = indexOf(current), ni = indexOf(next);
    // The incoming clip is gone: fall back to the outgoing one at its own time, or to -1 (no clip)
    // if that went too.
    if (m_blender.fading && ni < 0) {
        m_blender.Jump(ci, m_blender.current.time);
    }
    if (m_blender.fading) {
        m_blender.next.index = ni;
    }
    m_blender.current.index = ci;
    // During a fade the outgoing index may be -1, as when fading in from a still pose, so that
    // alone must not stop the player.
    if (!m_blender.fading && ci < 0) {
        m_playing = false;
    }
}

// The first match wins, and the list comes before the default clip. The index holds until
// SyncClips next rebuilds m_clips.
int Animation::Find(std::string_view name) const {
    for (size_t i = 0; i < m_clips.size(); ++i) {
        if (m_clips[i] && m_clips[i]->name() == name) {
            return int(i);
        }
    }
    return -1;
}

void Animation::SetClip(std::shared_ptr<AnimationClip> clip) {
    m_Animation = std::move(clip);
    SyncClips();
}

void Animation::AddClip(std::shared_ptr<AnimationClip> clip, const std::string& name) {
    if (!clip) {
        return;
    }
    if (clip->name() != name) {
        clip = std::make_shared<AnimationClip>(*clip);
        clip->SetName(name);
    }
    auto same = std::find_if(m_Animations.begin(), m_Animations.end(),
                             [&](const auto& c) { return c && c->name() == name; });
    if (same != m_Animations.end()) {
        *same = std::move(clip);
    } else {
        m_Animations.push_back(std::move(clip));
    }
    SyncClips();
}

void Animation::RemoveClip(std::string_view name) {
    // Searches the list alone: a default clip of this name stays and can still be played.
    std::erase_if(m_Animations, [&](const auto& c) { return c && c->name() == name; });
    SyncClips();
}

std::shared_ptr<AnimationClip> Animation::GetClip(std::string_view name) const {
    for (const auto& c : m_Animations) {
        if (c && c->name() == name) {
            return c;
        }
    }
    return m_Animation && m_Animation->name() == name ? m_Animation : nullptr;
}

// Compares by address as SyncClips does: a default that is also in the list counts once, and null
// list entries count too.
int Animation::GetClipCount() const {
    const bool listed = !m_Animation || std::find(m_Animations.begin(), m_Animations.end(),
                                                  m_Animation) != m_Animations.end();
    return int(m_Animations.size() + (listed ? 0 : 1));
}

bool Animation::Play() {
    if (!m_Animation) {
        return false;
    }
    return Play(m_Animation->name());
}

bool Animation::Play(std::string_view name) {
    SyncClips();
    const int index = Find(name);
    if (index < 0) {
        Log::Warning("Animation on '{}': no clip '{}'", this->name(), name);
        return false;
    }
    ClipBlender& b = m_blender;
    // A clip fading in takes over at the time it has reached, and one playing alone keeps its
    // time; otherwise the clip starts at 0, even if it is the outgoing one. Fading from a at 0.5
    // to b at 0.1, playing b goes on at 0.1, while playing a restarts it.
    if (m_playing && b.fading && b.next.index == index) {
        b.Jump(index, b.next.time);
    } else if (!(m_playing && !b.fading && b.current.index == index)) {
        b.Jump(index, 0.f);
    } else {
        b.Jump(index, b.current.time);
    }
    m_playing = true;
    return true;
}

void Animation::CrossFade(std::string_view name, float fadeLength) {
    SyncClips();
    const int index = Find(name);
    if (index < 0) {
        Log::Warning("Animation on '{}': no clip '{}'", this->name(), name);
        return;
    }
    ClipBlender& b = m_blender;
    if (m_playing &&
        ((b.fading && b.next.index == index) || (!b.fading && b.current.index == index))) {
        return;
    }
    // Written so that a NaN length, like zero or a negative one, switches at once.
    if (!(fadeLength > 0.f)) {
        Play(name);
        return;
    }
    if (!m_playing) {
        b.Jump(-1, 0.f);
    }
    b.FadeTo(index, 0.f, fadeLength);
    m_playing = true;
}

void Animation::Stop() {
    m_blender.Jump(-1, 0.f);
    m_playing = false;
}

void Animation::Stop(std::string_view name) {
    if (IsPlaying(name)) {
        Stop();
    }
}

bool Animation::IsPlaying(std::string_view name) const {
    if (!m_playing) {
        return false;
    }
    const ClipBlender& b = m_blender;
    auto named = [&](int i) {
        return i >= 0 && size_t(i) < m_clips.size() && m_clips[size_t(i)] &&
               m_clips[size_t(i)]->name() == name;
    };
    // During a fade the incoming clip alone counts, so Stop with the outgoing clip's name leaves
    // the fade running.
    return b.fading ? named(b.next.index) : named(b.current.index);
}

float Animation::time() const {
    if (!m_playing) {
        return 0.f;
    }
    return m_blender.fading ? m_blender.next.time : m_blender.current.time;
}

// A slot without a clip counts as ended, which lets Advance stop a player that has nothing to
// show.
bool Animation::Ended(const ClipBlender::Slot& slot) const {
    if (slot.index < 0 || size_t(slot.index) >= m_clips.size() || !m_clips[size_t(slot.index)]) {
        return true;
    }
    const AnimationClip& c = *m_clips[size_t(slot.index)];
    return !c.isLooping() && slot.time >= c.length();
}

void Animation::Advance(float deltaTime) {
    if (!m_playing || gameObject() == nullptr) {
        return;
    }
    SyncClips();
    if (!m_playing) {
        return;
    }
    ClipBlender& b = m_blender;
    b.current.time += deltaTime;
    if (b.fading) {
        b.next.time += deltaTime;
        b.fadeElapsed += deltaTime;
        b.FinishFadeIfDone();
    }
    // Tested after the fade had its chance to finish; stopping while one still runs would cut off
    // the incoming clip.
    const bool ended = !b.fading && Ended(b.current);
    // A clip that ended is shown once more at its end (its time is clamped there), then stops.
    b.Evaluate(*gameObject(), m_clips);
    if (ended) {
        Stop();
    }
}

void Animation::Register() {
    ComponentRegistry::Instance()
        .Register<Animation>("Animation")
        .Field("m_Animation", &Animation::m_Animation)
        .Field("m_Animations", &Animation::m_Animations)
        .Field("m_PlayAutomatically", &Animation::m_PlayAutomatically)
        .AfterLoad([](Animation& a, LoadContext& ctx) {
            // The field path is extended for each fault, so the original is kept and put back at
            // the end.
            const std::string type = ctx.field;
            auto check = [&](const std::shared_ptr<AnimationClip>& c, const std::string& field) {
                if (c && c->name().empty()) {
                    ctx.field = type + "." + field;
                    ctx.Fail("a clip of an Animation needs a name");
                }
            };
            check(a.m_Animation, "m_Animation");
            for (size_t i = 0; i < a.m_Animations.size(); ++i) {
                const std::string field = "m_Animations[" + std::to_string(i) + "]";
                check(a.m_Animations[i], field);
                // Looks back at earlier entries, so the later duplicate is reported: run, idle,
                // run fails at m_Animations[2].
                for (size_t k = 0; k < i; ++k) {
                    if (a.m_Animations[i] && a.m_Animations[k] &&
                        a.m_Animations[k]->name() == a.m_Animations[i]->name()) {
                        ctx.field = type + "." + field;
                        ctx.Fail("two clips are named '" + a.m_Animations[i]->name() + "'");
                    }
                }
            }
            ctx.field = type;
        });
}

}  // namespace Engine
