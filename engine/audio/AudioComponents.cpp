/*
 * Makes audio sources and listeners loadable from content. Two FieldTraits specialisations read a
 * roll-off mode and a mixer group from JSON, and RegisterAudioComponents binds content names to
 * the members and setters of the components. The specialisations have to stay above the
 * registration, since C++ requires them to be declared before the first use that would instantiate
 * them.
 */
#include "engine/audio/AudioComponents.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"

namespace Engine {

/// Roll-off modes by name in content.
template <>
struct FieldTraits<AudioRolloffMode> {
    static void Load(const Json& j, AudioRolloffMode& v, LoadContext& ctx) {
        // A value that is not a string becomes an empty name, which matches no mode and so fails
        // like an unknown one.
        const std::string name = j.is_string() ? j.get<std::string>() : std::string();
        if (name == "Logarithmic") {
            v = AudioRolloffMode::Logarithmic;
        } else if (name == "Linear") {
            v = AudioRolloffMode::Linear;
        } else if (name == "Custom") {
            v = AudioRolloffMode::Custom;
        } else {
            ctx.Fail("expected \"Logarithmic\", \"Linear\" or \"Custom\"");
        }
    }
    static void Copy(const AudioRolloffMode& s, AudioRolloffMode& d, const CloneContext&) { d = s; }
};

/// A mixer group as "<mixer resource path>:<group path below the master>"; null for none.
template <>
struct FieldTraits<std::shared_ptr<AudioMixerGroup>> {
    static void Load(const Json& j, std::shared_ptr<AudioMixerGroup>& v, LoadContext& ctx) {
        // Cleared first, so that null in content also removes a group set earlier.
        v.reset();
        if (j.is_null()) {
            return;
        }
        // The lines after each Fail use the value it has just rejected, so this method relies on
        // Fail not returning.
        if (!j.is_string()) {
            ctx.Fail("expected \"<mixer>:<group>\" or null");
        }
        const std::string text = j.get<std::string>();
        const size_t colon = text.find(':');
        // Split at the first colon: "Main:Music/Drums" gives mixer "Main" and group "Music/Drums".
        // Without a colon the whole text is the mixer path and the group path is empty.
        const std::string mixerPath = text.substr(0, colon);
        const std::string groupPath = colon == std::string::npos ? "" : text.substr(colon + 1);
        auto mixer = Resources::Load<AudioMixer>(mixerPath);
        if (!mixer) {
            ctx.Fail("no audio mixer at '" + mixerPath + "'");
        }
        v = mixer->FindGroup(groupPath);
        if (!v) {
            ctx.Fail("mixer '" + mixerPath + "' has no group '" + groupPath + "'");
        }
    }
    static void Copy(const std::shared_ptr<AudioMixerGroup>& s, std::shared_ptr<AudioMixerGroup>& d,
                     const CloneContext&) {
        // The clone shares the group with its source, so both play into the same one.
        d = s;
    }
};

void RegisterAudioComponents() {
    auto& registry = ComponentRegistry::Instance();
    // Entries made with Property load through the setter, so its handling applies to content
    // values too; those made with Field write the member directly.
    registry.Register<AudioSource>("AudioSource")
        .Field("clip", &AudioSource::m_clip)
        .Property<float>(
            "volume", [](const AudioSource& s) { return s.volume(); },
            [](AudioSource& s, float v) { s.SetVolume(v); })
        .Property<float>(
            "pitch", [](const AudioSource& s) { return s.pitch(); },
            [](AudioSource& s, float v) { s.SetPitch(v); })
        .Field("loop", &AudioSource::m_loop)
        .Field("playOnAwake", &AudioSource::m_playOnAwake)
        .Property<float>(
            "spatialBlend", [](const AudioSource& s) { return s.spatialBlend(); },
            [](AudioSource& s, float v) { s.SetSpatialBlend(v); })
        .Property<float>(
            "minDistance", [](const AudioSource& s) { return s.minDistance(); },
            [](AudioSource& s, float v) { s.SetMinDistance(v); })
        .Property<float>(
            "maxDistance", [](const AudioSource& s) { return s.maxDistance(); },
            [](AudioSource& s, float v) { s.SetMaxDistance(v); })
        .Field("rolloffMode", &AudioSource::m_rolloffMode)
        .Field("customRolloffCurve", &AudioSource::m_customRolloff)
        .Field("outputAudioMixerGroup", &AudioSource::m_output);
    // Registered without fields of its own, so content can name the component but finds no audio
    // settings on it here.
    registry.Register<AudioListener>("AudioListener");
}

}  // namespace Engine
