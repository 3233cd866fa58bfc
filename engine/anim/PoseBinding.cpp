/*
 * Turns the curves of several clips into one flat list of channels and moves whole poses between
 * that list and the scene. Bind creates the channels and, per clip, tracks that map channel
 * components to curve indices. Rest, Sample, Capture, Blend and Apply then share that channel
 * order, so a pose only has meaning for the binding that sized it. Poses are sampled or captured,
 * blended and then applied; only Apply writes to the objects. Bind has to come first, and
 * IsCurrent tells when it must run again.
 */
#include "engine/anim/PoseBinding.h"

#include "engine/anim/AnimationClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace Engine {

namespace {

// A pose keeps the quaternion's w last, while glm's constructor takes it first, so this helper and
// ToQuat have to reorder in step. The identity rotation is (0, 0, 0, 1) in a pose.
Vector4 FromQuat(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
Quaternion ToQuat(const Vector4& v) {
    return Quaternion(v.w, v.x, v.y, v.z);
}

/// Euler angles in (-180, 180], so that rest values blend with curves authored around 0.
Vector3 SignedEuler(const Quaternion& q) {
    Vector3 e = EulerAngles(q);
    for (int i = 0; i < 3; ++i) {
        // Shifts by a single turn: 350 becomes -10, while 180 stays as it is.
        if (e[i] > 180.f) {
            e[i] -= 360.f;
        }
    }
    return e;
}

}  // namespace

// Writes no rest value back: the targets keep whatever pose was applied last.
void PoseBinding::Reset() {
    m_channels.clear();
    m_clips.clear();
    m_bound = false;
}

// Returns the index of the channel with this kind, target and colour name, adding it if there is
// none. Clips that animate the same property therefore share a channel, and its rest value is read
// once, when the first curve asks for it. The transform must not be null for the first three
// kinds, nor the renderer for Color, since a new channel reads its rest value through them.
uint32_t PoseBinding::FindOrAddChannel(ChannelKind kind, Transform* transform, Renderer* renderer,
                                       const std::string& colorName) {
    for (uint32_t i = 0; i < m_channels.size(); ++i) {
        const Channel& c = m_channels[i];
        if (c.kind == kind && c.transform.Get() == transform && c.renderer.Get() == renderer &&
            c.colorName == colorName) {
            return i;
        }
    }
    Channel c;
    c.kind = kind;
    c.transform = Ref<Transform>(transform);
    c.renderer = Ref<Renderer>(renderer);
    c.colorName = colorName;
    switch (kind) {
        case ChannelKind::Position:
            c.rest = Vector4(transform->localPosition(), 0.f);
            break;
        case ChannelKind::Rotation:
            c.rest = FromQuat(transform->localRotation());
            // Kept beside the quaternion so that Sample can fill in Euler axes for which a clip
            // has no curve.
            c.restEuler = SignedEuler(transform->localRotation());
            break;
        case ChannelKind::Scale:
            c.rest = Vector4(transform->localScale(), 0.f);
            break;
        case ChannelKind::Color: {
            const auto m = renderer->sharedMaterial();
            c.rest = m ? m->GetColor(colorName) : Colors::white;
            break;
        }
    }
    m_channels.push_back(std::move(c));
    return uint32_t(m_channels.size() - 1);
}

void PoseBinding::Bind(GameObject& root, std::span<const std::shared_ptr<AnimationClip>> clips) {
    Reset();
    // Set even when the list is empty, so that IsCurrent also holds for a player without clips.
    m_bound = true;
    using K = AnimatedProperty::Kind;
    for (const auto& clip : clips) {
        BoundClip bound;
        bound.clip = clip;
        if (!clip) {
            // A null clip still takes a slot, because Sample and IsCurrent address clips by their
            // place in the list.
            m_clips.push_back(std::move(bound));
            continue;
        }
        bound.version = clip->version();
        const auto& curves = clip->curves();
        for (size_t i = 0; i < curves.size(); ++i) {
            const auto property = AnimatedProperty::Parse(curves[i].property);
            Transform* target = root.transform()->Find(curves[i].path);
            if (!property || target == nullptr) {
                Log::Warning("clip '{}' animates '{}' of '{}', which '{}' does not have",
                             clip->name(), curves[i].property, curves[i].path, root.name());
                continue;
            }
            ChannelKind kind = ChannelKind::Position;
            TrackMode mode = TrackMode::Direct;
            Renderer* renderer = nullptr;
            switch (property->kind) {
                case K::LocalPosition:
                    break;
                case K::LocalEulerAngles:
                    kind = ChannelKind::Rotation;
                    mode = TrackMode::Euler;
                    break;
                case K::LocalRotation:
                    kind = ChannelKind::Rotation;
                    mode = TrackMode::Quaternion;
                    break;
                case K::LocalScale:
                    kind = ChannelKind::Scale;
                    break;
                case K::MaterialColor:
                    kind = ChannelKind::Color;
                    renderer = target->gameObject()->GetComponent<Renderer>();
                    if (renderer == nullptr) {
                        Log::Warning("clip '{}' colours '{}', which has no renderer", clip->name(),
                                     curves[i].path);
                        continue;
                    }
                    break;
            }
            // A colour channel is identified by its renderer and colour name, and its transform
            // stays null. Capture and Apply therefore have to handle Color before they look at the
            // transform.
            const uint32_t channel = FindOrAddChannel(
                kind, kind == ChannelKind::Color ? nullptr : target, renderer, property->colorName);
            Track* track = nullptr;
            for (Track& t : bound.tracks) {
                if (t.channel == channel) {
                    track = &t;
                }
            }
            // A clip has at most one track per channel, gathering the curves of its components. If
            // curves 4 and 6 drive components 0 and 2, the track holds {4, -1, 6, -1}, and -1
            // makes Sample use the rest value.
            if (track == nullptr) {
                bound.tracks.push_back({channel, mode, {-1, -1, -1, -1}});
                track = &bound.tracks.back();
            } else if (track->mode != mode) {
                // Both kinds of rotation curve lead to the same channel, but one set of four
                // indices cannot mean angles and quaternion parts at once. The mode of the first
                // curve stands and the other curve is dropped.
                Log::Warning(
                    "clip '{}' turns '{}' by Euler angles and by a quaternion; the "
                    "first kind found is used",
                    clip->name(), curves[i].path);
                continue;
            }
            // When two curves drive the same component, the later one replaces the earlier.
            track->curves[property->component] = int32_t(i);
        }
        m_clips.push_back(std::move(bound));
    }
}

// Clips are compared by pointer, place and version. The same clips in another order count as
// changed, because the indices given to Sample would then pick different clips.
bool PoseBinding::IsCurrent(std::span<const std::shared_ptr<AnimationClip>> clips) const {
    if (!m_bound || clips.size() != m_clips.size()) {
        return false;
    }
    for (size_t i = 0; i < clips.size(); ++i) {
        if (clips[i] != m_clips[i].clip ||
            (clips[i] && clips[i]->version() != m_clips[i].version)) {
            return false;
        }
    }
    return true;
}

void PoseBinding::Rest(Pose& out) const {
    Fit(out);
    for (size_t i = 0; i < m_channels.size(); ++i) {
        out[i] = m_channels[i].rest;
    }
}

// Fills the pose with rest values and overwrites only what the clip's tracks cover, so an index
// past the end gives the rest pose too. Curve indices were fixed by Bind and are not checked here;
// a clip whose curves have changed needs a new Bind first, which IsCurrent reveals.
void PoseBinding::Sample(size_t clip, float clipTime, Pose& out) const {
    Rest(out);
    if (clip >= m_clips.size() || !m_clips[clip].clip) {
        return;
    }
    const auto& curves = m_clips[clip].clip->curves();
    auto eval = [&](int32_t index, float fallback) {
        return index < 0 ? fallback : curves[size_t(index)].curve.Evaluate(clipTime);
    };
    for (const Track& t : m_clips[clip].tracks) {
        const Channel& ch = m_channels[t.channel];
        Vector4& v = out[t.channel];
        switch (t.mode) {
            case TrackMode::Direct:
                for (int k = 0; k < 4; ++k) {
                    // The slot still holds its rest value here, so a clip that moves only y keeps
                    // the rest x and z.
                    v[k] = eval(t.curves[k], v[k]);
                }
                break;
            case TrackMode::Euler: {
                const Vector3 e{eval(t.curves[0], ch.restEuler.x),
                                eval(t.curves[1], ch.restEuler.y),
                                eval(t.curves[2], ch.restEuler.z)};
                v = FromQuat(Euler(e));
                break;
            }
            case TrackMode::Quaternion: {
                Vector4 q;
                for (int k = 0; k < 4; ++k) {
                    q[k] = eval(t.curves[k], v[k]);
                }
                // Components evaluated one by one need not form a unit quaternion: (0, 0.5, 0,
                // 0.5) has length 0.707 and is scaled to (0, 0.707, 0, 0.707). Close to zero
                // length no direction is left to keep, so the rest rotation is used.
                const float len = glm::length(q);
                v = len > 1e-6f ? q / len : ch.rest;
                break;
            }
        }
    }
}

void PoseBinding::Capture(Pose& out) const {
    Fit(out);
    for (size_t i = 0; i < m_channels.size(); ++i) {
        const Channel& c = m_channels[i];
        // Written first, so that a lost target or a renderer without a material needs no case of
        // its own.
        out[i] = c.rest;
        if (c.kind == ChannelKind::Color) {
            if (Renderer* r = c.renderer.Get()) {
                if (const auto m = r->sharedMaterial()) {
                    out[i] = m->GetColor(c.colorName);
                }
            }
            continue;
        }
        const Transform* t = c.transform.Get();
        if (t == nullptr) {
            continue;
        }
        switch (c.kind) {
            case ChannelKind::Position:
                out[i] = Vector4(t->localPosition(), 0.f);
                break;
            case ChannelKind::Rotation:
                out[i] = FromQuat(t->localRotation());
                break;
            case ChannelKind::Scale:
                out[i] = Vector4(t->localScale(), 0.f);
                break;
            case ChannelKind::Color:
                break;
        }
    }
}

// Both inputs need at least channelCount() values, as Sample, Rest and Capture leave them; their
// sizes are not checked.
void PoseBinding::Blend(const Pose& a, const Pose& b, float weight, Pose& out) const {
    Fit(out);
    // The ends are copies, so a fade at weight 0 or 1 shows its clip exactly.
    if (!(weight > 0.f)) {
        // The negated test also sends a NaN weight here instead of letting it spread through the
        // pose.
        std::copy(a.begin(), a.begin() + std::ptrdiff_t(out.size()), out.begin());
        return;
    }
    if (weight >= 1.f) {
        std::copy(b.begin(), b.begin() + std::ptrdiff_t(out.size()), out.begin());
        return;
    }
    for (size_t i = 0; i < m_channels.size(); ++i) {
        if (m_channels[i].kind == ChannelKind::Rotation) {
            // glm's slerp turns the shorter way (it flips b when the dot product is negative).
            out[i] = FromQuat(glm::slerp(ToQuat(a[i]), ToQuat(b[i]), weight));
        } else {
            out[i] = glm::mix(a[i], b[i], weight);
        }
    }
}

// Calls a setter only where the value differs, so applying an unchanged pose leaves the objects
// alone. The pose must have one value per channel.
void PoseBinding::Apply(const Pose& pose) const {
    for (size_t i = 0; i < m_channels.size(); ++i) {
        const Channel& c = m_channels[i];
        const Vector4& v = pose[i];
        if (c.kind == ChannelKind::Color) {
            Renderer* r = c.renderer.Get();
            if (r == nullptr || !r->sharedMaterial()) {
                continue;
            }
            const auto shared = r->sharedMaterial();
            // Compared through the shared material first, so that a colour that already matches
            // does not cost the renderer a material copy.
            if (shared->GetColor(c.colorName) != v) {
                r->material()->SetColor(c.colorName, v);
            }
            continue;
        }
        Transform* t = c.transform.Get();
        if (t == nullptr) {
            continue;
        }
        switch (c.kind) {
            case ChannelKind::Position:
                if (t->localPosition() != Vector3(v)) {
                    t->SetLocalPosition(Vector3(v));
                }
                break;
            case ChannelKind::Rotation: {
                // Normalised before the comparison, since blending can leave small errors in
                // length. The test is exact, so q and -q count as different although they turn the
                // object alike.
                const Quaternion q = glm::normalize(ToQuat(v));
                if (t->localRotation() != q) {
                    t->SetLocalRotation(q);
                }
                break;
            }
            case ChannelKind::Scale:
                if (t->localScale() != Vector3(v)) {
                    t->SetLocalScale(Vector3(v));
                }
                break;
            case ChannelKind::Color:
                break;
        }
    }
}

}  // namespace Engine
