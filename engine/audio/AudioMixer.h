#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioMixerGroup.h"

namespace Engine {

/// A tree of mixer groups with named, exposed parameters, read from JSON content:
///
///   { "master": { "name": "Master", "volume": 0, "pitch": 1,
///                 "children": [ { "name": "Music" }, { "name": "Sound", "children": [ … ] } ] },
///     "exposed": { "Volume_Music": { "group": "Music", "parameter": "volume" },
///                  "Fx_Pitch": { "group": "Sound/Pitch", "parameter": "pitch" } } }
///
/// `volume` is in decibels (-80..20), `pitch` a ratio; an exposed parameter names a group by
/// its path below the master ("" for the master itself). Shared through `std::shared_ptr`
/// (the resource cache and every group handed out hold it). Main thread.
class AudioMixer : public std::enable_shared_from_this<AudioMixer> {
public:
    /// Reads "<path>.json"; null when absent, and null with an error logged when broken.
    static std::shared_ptr<AudioMixer> LoadResource(const std::string& path);
    /// Parses mixer JSON; a fault throws `ContentError` naming `file`, the group and the field.
    static std::shared_ptr<AudioMixer> Parse(const std::string& text, const std::string& file);

    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    /// The resource path it was read from.
    const std::string& name() const { return m_name; }
    std::shared_ptr<AudioMixerGroup> master();
    /// Every group whose path holds `subPath` as a run of whole names ("Sound" matches
    /// "Master/Sound" and "Master/Sound/Voice"; "" matches all), in tree order.
    std::vector<std::shared_ptr<AudioMixerGroup>> FindMatchingGroups(std::string_view subPath);

    /// The group at exactly `path` below the master ("Sound/Voice"; "" is the master), or null.
    std::shared_ptr<AudioMixerGroup> FindGroup(std::string_view path);

    /// Sets an exposed parameter (decibels for a volume, a ratio for a pitch); false when no
    /// parameter has that name.
    bool SetFloat(const std::string& name, float value);
    /// The exposed parameter's current value; false (and `value` untouched) when unknown.
    bool GetFloat(const std::string& name, float& value) const;
    /// Puts an exposed parameter back to the value the content gave it.
    bool ClearFloat(const std::string& name);
    std::vector<std::string> exposedParameters() const;

private:
    struct Exposed {
        std::string name;
        AudioMixerGroup* group;
        bool isPitch;
        float authored;
    };

    AudioMixer() = default;
    const Exposed* FindExposed(const std::string& name) const;

    std::string m_name;
    std::vector<std::unique_ptr<AudioMixerGroup>> m_groups;  // tree order; [0] is the master
    std::vector<Exposed> m_exposed;
    friend class AudioMixerReader;
};

}  // namespace Engine
