#pragma once

#include <string>
#include <vector>

namespace Engine {

class AudioMixer;

/// One node of a mixer's group tree: a volume in decibels and a pitch ratio that apply to
/// every source routed into it and into its descendants. Owned by its `AudioMixer`; code
/// keeps one through the `std::shared_ptr` the mixer hands out, which keeps the mixer alive.
/// Main thread.
class AudioMixerGroup {
public:
    static constexpr float kMinVolumeDb = -80.f;  // at or below: silence
    static constexpr float kMaxVolumeDb = 20.f;
    static constexpr float kMinPitch = 0.01f;
    static constexpr float kMaxPitch = 10.f;

    const std::string& name() const { return m_name; }
    /// The names from the master down, "Master/Sound/Pitch".
    const std::string& path() const { return m_path; }
    AudioMixerGroup* parent() const { return m_parent; }
    const std::vector<AudioMixerGroup*>& children() const { return m_children; }
    AudioMixer& audioMixer() const { return *m_mixer; }

    /// Decibels, clamped to -80..20.
    float volumeDb() const { return m_volumeDb; }
    void SetVolumeDb(float db);
    /// Playback-rate ratio, clamped to 0.01..10.
    float pitch() const { return m_pitch; }
    void SetPitch(float ratio);

    /// The linear gain of this group and all its ancestors multiplied (0 when any is muted).
    float EffectiveGain() const;
    /// The pitch of this group and all its ancestors multiplied.
    float EffectivePitch() const;

    /// 10^(dB/20), with -80 dB and below giving exactly 0.
    static float DecibelsToGain(float db);

private:
    friend class AudioMixer;
    friend class AudioMixerReader;

    std::string m_name;
    std::string m_path;
    AudioMixer* m_mixer = nullptr;
    AudioMixerGroup* m_parent = nullptr;
    std::vector<AudioMixerGroup*> m_children;
    float m_volumeDb = 0.f;
    float m_pitch = 1.f;
};

}  // namespace Engine
