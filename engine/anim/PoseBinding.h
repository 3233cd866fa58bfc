#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace Engine {

class AnimationClip;
class GameObject;
class Renderer;
class Transform;

/// The values of every channel a player animates, in its binding's channel order: positions
/// and scales in xyz, rotations as quaternions (x, y, z, w), colours as rgba.
using Pose = std::vector<Vector4>;

/// Ties a set of clips to the objects below one root: the union of the properties the clips
/// animate becomes a list of channels, each with its target and the rest value it had when
/// bound. Sampling a clip gives a whole pose, with the rest value in every channel that clip
/// leaves alone, so that switching or blending clips never leaves a part where another clip
/// put it. Used by `Animator` and `Animation`; they own one each.
class PoseBinding {
public:
    enum class ChannelKind : uint8_t { Position, Rotation, Scale, Color };

    /// Rebuilds the channels for `clips` (null entries are skipped; their index samples the
    /// rest pose) under `root`, reading rest values from the objects as they stand now.
    void Bind(GameObject& root, std::span<const std::shared_ptr<AnimationClip>> clips);
    /// False until bound, and again once any bound clip changed (its version moved on).
    bool IsCurrent(std::span<const std::shared_ptr<AnimationClip>> clips) const;
    void Reset();

    size_t channelCount() const { return m_channels.size(); }
    ChannelKind kind(size_t channel) const { return m_channels[channel].kind; }

    /// Clip `clip` (an index of the bound list) at its own time `clipTime` (already wrapped).
    void Sample(size_t clip, float clipTime, Pose& out) const;
    /// The rest pose.
    void Rest(Pose& out) const;
    /// The channels' present values on their targets (targets gone read their rest values).
    void Capture(Pose& out) const;
    /// `a` at weight 0, `b` at weight 1 (both exactly); between them positions, scales and
    /// colours mix linearly and rotations turn by slerp the shorter way.
    void Blend(const Pose& a, const Pose& b, float weight, Pose& out) const;
    /// Writes a pose to the targets that are still alive. A colour channel gives the renderer
    /// its own material copy on first write (the shared material is left alone).
    void Apply(const Pose& pose) const;
    /// Sizes `pose` for this binding (allocates only when it grows).
    void Fit(Pose& pose) const { pose.resize(m_channels.size()); }

private:
    struct Channel {
        ChannelKind kind = ChannelKind::Position;
        Ref<Transform> transform;
        Ref<Renderer> renderer;
        std::string colorName;
        Vector4 rest{0.f};
        Vector3 restEuler{0.f};
    };
    enum class TrackMode : uint8_t { Direct, Euler, Quaternion };
    struct Track {
        uint32_t channel = 0;
        TrackMode mode = TrackMode::Direct;
        int32_t curves[4] = {-1, -1, -1, -1};  // indices into the clip's curves
    };
    struct BoundClip {
        std::shared_ptr<AnimationClip> clip;
        uint64_t version = 0;
        std::vector<Track> tracks;
    };

    uint32_t FindOrAddChannel(ChannelKind kind, Transform* transform, Renderer* renderer,
                              const std::string& colorName);

    std::vector<Channel> m_channels;
    std::vector<BoundClip> m_clips;
    bool m_bound = false;
};

}  // namespace Engine
