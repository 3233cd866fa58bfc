#pragma once

#include <cstdint>
#include <memory>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Behaviour.h"

namespace Engine {

class AudioClip;
class AudioMixerGroup;

/// How a 3D source's volume falls with its distance d to the listener.
enum class AudioRolloffMode : int32_t {
    /// min / d between the minimum and maximum distances (full volume closer than min).
    Logarithmic = 0,
    /// From full volume at min down to silence at max.
    Linear = 1,
    /// `customRolloffCurve` evaluated at d / max.
    Custom = 2,
};

/// Plays a clip: 2D (the same in both ears) or, with a spatial blend above 0, placed at the
/// object's position relative to the `AudioListener`. Routed through an optional mixer group
/// whose gains and pitch apply on top of its own. Playback runs in the mixer, on real
/// (unscaled) time; `isPlaying` and `time` follow what the mixer reports once per frame.
///
/// In content: "clip" (resource path), "volume", "pitch", "loop", "playOnAwake",
/// "spatialBlend", "minDistance", "maxDistance", "rolloffMode" ("Logarithmic", "Linear",
/// "Custom"), "customRolloffCurve", "outputAudioMixerGroup" ("<mixer path>:<group path>",
/// such as "Sound/MasterMixer:Sound/Voice").
class AudioSource final : public Behaviour {
public:
    AudioSource();
    ~AudioSource() override;

    /// Shared with the resource cache. Changing the clip stops the source.
    const std::shared_ptr<AudioClip>& clip() const { return m_clip; }
    void SetClip(std::shared_ptr<AudioClip> clip);

    /// Linear gain, 0..1.
    float volume() const { return m_volume; }
    void SetVolume(float volume);
    /// Playback-rate ratio, 0..3 (2 plays an octave up in half the time).
    float pitch() const { return m_pitch; }
    void SetPitch(float pitch);
    bool loop() const { return m_loop; }
    void SetLoop(bool loop) { m_loop = loop; }
    /// Plays whenever the source becomes active and enabled (when it has a clip).
    bool playOnAwake() const { return m_playOnAwake; }
    void SetPlayOnAwake(bool play) { m_playOnAwake = play; }
    /// 0: 2D; 1: fully 3D; between: a blend of both.
    float spatialBlend() const { return m_spatialBlend; }
    void SetSpatialBlend(float blend);
    /// World units.
    float minDistance() const { return m_minDistance; }
    void SetMinDistance(float distance);
    float maxDistance() const { return m_maxDistance; }
    void SetMaxDistance(float distance);
    AudioRolloffMode rolloffMode() const { return m_rolloffMode; }
    void SetRolloffMode(AudioRolloffMode mode) { m_rolloffMode = mode; }
    /// Volume (0..1) over distance / maxDistance (0..1), used by `AudioRolloffMode::Custom`.
    const AnimationCurve& customRolloffCurve() const { return m_customRolloff; }
    void SetCustomRolloffCurve(AnimationCurve curve) { m_customRolloff = std::move(curve); }
    /// The group this source plays into (null: straight to the output). Holding it keeps
    /// its mixer alive.
    const std::shared_ptr<AudioMixerGroup>& outputAudioMixerGroup() const { return m_output; }
    void SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group) {
        m_output = std::move(group);
    }

    /// Starts the clip from the beginning (or from the `time` set while stopped), stopping
    /// what this source played before. An inactive or disabled source cannot play (a
    /// warning is logged).
    void Play();
    /// `Play` with `seconds` of silence first; the source counts as playing meanwhile.
    void PlayDelayed(float seconds);
    void Pause();
    void UnPause();
    void Stop();
    /// Playing or waiting out a delay, not paused, not finished.
    bool isPlaying() const { return m_state == State::Playing; }
    /// Seconds into the clip.
    float time() const;
    /// Moves the play position (clamped into the clip); while stopped it is where the next
    /// `Play` starts.
    void SetTime(float seconds);

    /// The volume (0..1) the distance roll-off gives at `distance` world units.
    float RolloffGain(float distance) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioSystem;
    friend void RegisterAudioComponents();
    enum class State : uint8_t { Stopped, Playing, Paused };

    void StartVoice(float delaySeconds);
    double ClipFrames(float seconds) const;

    std::shared_ptr<AudioClip> m_clip;
    float m_volume = 1.f;
    float m_pitch = 1.f;
    bool m_loop = false;
    bool m_playOnAwake = true;
    float m_spatialBlend = 0.f;
    float m_minDistance = 1.f;
    float m_maxDistance = 500.f;
    AudioRolloffMode m_rolloffMode = AudioRolloffMode::Logarithmic;
    AnimationCurve m_customRolloff;
    std::shared_ptr<AudioMixerGroup> m_output;

    State m_state = State::Stopped;
    uint32_t m_voice = 0;     // the mixer's voice while playing or paused
    double m_position = 0.0;  // clip frames, as last reported
    double m_startAt = 0.0;   // clip frames where the next Play starts
};

}  // namespace Engine
