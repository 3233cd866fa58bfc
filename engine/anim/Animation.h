#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/ClipBlender.h"
#include "engine/core/Behaviour.h"

namespace Engine {

class AnimationClip;

/// The simple clip player (camera moves, props that react to a hit): clips by name, a
/// default clip, play or cross-fade by name. A clip that does not loop stops at its end and
/// leaves its last pose in place. Advances in the frame's animation phase on game time while
/// enabled on an active object; each activation plays the default clip when
/// `playAutomatically` is set.
///
/// Content: {"type": "Animation", "m_Animation": <default clip>, "m_Animations": [<clip>...],
///           "m_PlayAutomatically": true}; clips inline or by resource path, named by their
/// "name". The default clip can be played by name even when it is not in the list.
class Animation : public Behaviour {
public:
    /// The default clip, or null.
    const std::shared_ptr<AnimationClip>& clip() const { return m_Animation; }
    void SetClip(std::shared_ptr<AnimationClip> clip);
    /// Adds `clip` under `name` (a renamed copy when the names differ); replaces a clip of
    /// the same name.
    void AddClip(std::shared_ptr<AnimationClip> clip, const std::string& name);
    void RemoveClip(std::string_view name);
    std::shared_ptr<AnimationClip> GetClip(std::string_view name) const;
    int GetClipCount() const;

    bool playAutomatically() const { return m_PlayAutomatically; }
    void SetPlayAutomatically(bool on) { m_PlayAutomatically = on; }

    /// Plays the default clip; false without one.
    bool Play();
    /// Plays the clip at once from its start, stopping the others; a clip already playing
    /// goes on without rewinding. False (logged) when there is no such clip.
    bool Play(std::string_view name);
    /// Fades the clip in from its start over `fadeLength` seconds of game time while the
    /// pose that shows fades out. A clip already playing goes on as it is.
    void CrossFade(std::string_view name, float fadeLength = 0.3f);
    /// Stops everything and rewinds; the pose stays where it is.
    void Stop();
    /// Stops if `name` is playing or fading in.
    void Stop(std::string_view name);
    bool isPlaying() const { return m_playing; }
    bool IsPlaying(std::string_view name) const;
    /// Seconds into the clip that plays (or fades in), or 0.
    float time() const;

    /// Advances by `deltaTime` seconds and poses the objects (called by the animation phase).
    void Advance(float deltaTime);

    /// Every player enabled on an active object, in no particular order.
    static const std::vector<Animation*>& All();
    /// Registers "Animation" with content.
    static void Register();

    ~Animation() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void SyncClips();
    int Find(std::string_view name) const;
    /// A clip that does not loop and has reached its end.
    bool Ended(const ClipBlender::Slot& slot) const;

    std::shared_ptr<AnimationClip> m_Animation;
    std::vector<std::shared_ptr<AnimationClip>> m_Animations;
    bool m_PlayAutomatically = true;

    ClipBlender m_blender;
    std::vector<std::shared_ptr<AnimationClip>> m_clips;  // the list, then the default clip
    bool m_playing = false;
    int m_liveSlot = -1;
};

}  // namespace Engine
