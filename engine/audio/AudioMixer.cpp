/*
 * Turns mixer JSON into a flat, tree-ordered list of groups linked by raw parent and child
 * pointers, plus a table of exposed parameters pointing into that list. Parse builds an empty
 * mixer and lets the reader fill it, groups first, because exposed entries look groups up by path
 * and record their content values. Afterwards SetFloat and ClearFloat change groups through their
 * clamping setters, and effective gain and pitch are worked out on demand by walking up the
 * parents, so nothing cached needs refreshing. Groups leave the mixer as shared pointers that
 * share the mixer's own ownership.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <nlohmann/json.hpp>

#include "engine/core/ContentError.h"
#include "engine/core/ContentJson.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"

namespace Engine {

void AudioMixerGroup::SetVolumeDb(float db) {
    // NaN is caught first because std::clamp would pass it through; it becomes silence rather than
    // poisoning every gain multiplied from it.
    m_volumeDb = std::isnan(db) ? kMinVolumeDb : std::clamp(db, kMinVolumeDb, kMaxVolumeDb);
}

void AudioMixerGroup::SetPitch(float ratio) {
    // NaN falls back to 1, the neutral ratio, since std::clamp would return it unchanged.
    m_pitch = std::isnan(ratio) ? 1.f : std::clamp(ratio, kMinPitch, kMaxPitch);
}

float AudioMixerGroup::DecibelsToGain(float db) {
    // The formula alone would give 0.0001 at -80 dB, so the floor is cut to a true zero. Above it,
    // -20 dB gives 0.1, 0 dB gives 1 and 20 dB gives 10.
    if (db <= kMinVolumeDb) {
        return 0.f;
    }
    return std::pow(10.f, db / 20.f);
}

float AudioMixerGroup::EffectiveGain() const {
    float gain = 1.f;
    for (const AudioMixerGroup* g = this; g != nullptr; g = g->m_parent) {
        // Multiplying gains equals adding decibels: -6 dB under -14 dB under a 0 dB master gives
        // 0.1, that is -20 dB. One group at the floor contributes 0 and silences everything below
        // it.
        gain *= DecibelsToGain(g->m_volumeDb);
    }
    return gain;
}

float AudioMixerGroup::EffectivePitch() const {
    float pitch = 1.f;
    for (const AudioMixerGroup* g = this; g != nullptr; g = g->m_parent) {
        // Only each group's own ratio is clamped, not the product: two nested groups at 10 give
        // 100.
        pitch *= g->m_pitch;
    }
    return pitch;
}

/// Builds a mixer from its JSON, checking every key.
class AudioMixerReader {
public:
    AudioMixerReader(AudioMixer& mixer, std::string file)
        : m_mixer(mixer), m_file(std::move(file)) {}

    void Read(const nlohmann::json& j) {
        if (!j.is_object()) {
            Fail("", "", "expected an object");
        }
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() != "master" && it.key() != "exposed") {
                Fail("", it.key(), "unknown field");
            }
        }
        if (!j.contains("master")) {
            Fail("", "master", "a mixer needs its master group");
        }
        // The groups must exist before the exposed parameters are read, as GroupAt searches the
        // finished list.
        ReadGroup(j["master"], nullptr);
        if (j.contains("exposed")) {
            ReadExposed(j["exposed"]);
        }
    }

private:
    [[noreturn]] void Fail(const std::string& where, const std::string& field,
                           const std::string& message) const {
        throw ContentError(m_file, where, field, message);
    }

    float Number(const nlohmann::json& j, const std::string& where,
                 const std::string& field) const {
        // Integers and fractions both pass, so "volume": 0 is fine, but a quoted "0" is refused.
        if (!j.is_number()) {
            Fail(where, field, std::string("expected a number, got ") + j.type_name());
        }
        return j.get<float>();
    }

    void ReadGroup(const nlohmann::json& j, AudioMixerGroup* parent) {
        // The group's name is not known yet, so an error about a child of "Master/Sound" is
        // reported at "Master/Sound/?".
        const std::string where = parent ? parent->path() + "/?" : "master";
        if (!j.is_object()) {
            Fail(where, "", "expected a group object");
        }
        if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty()) {
            Fail(where, "name", "a group needs a non-empty name");
        }
        const std::string name = j["name"].get<std::string>();
        // A slash inside a name would make paths ambiguous, since paths are joined and split on
        // it.
        if (name.find('/') != std::string::npos) {
            Fail(where, "name", "a group name cannot hold '/'");
        }
        auto group = std::unique_ptr<AudioMixerGroup>(new AudioMixerGroup());
        // The raw pointer stays valid after the unique_ptr moves into m_groups and while that
        // vector grows during recursion, because only the owning pointers move, not the groups.
        AudioMixerGroup* g = group.get();
        g->m_name = name;
        g->m_path = parent ? parent->path() + "/" + name : name;
        g->m_mixer = &m_mixer;
        g->m_parent = parent;
        if (parent != nullptr) {
            // Together with the ban on '/', unique sibling names give each group a path of its
            // own, so a lookup by path has at most one answer.
            for (const AudioMixerGroup* sibling : parent->m_children) {
                if (sibling->name() == name) {
                    Fail(g->m_path, "name",
                         "two groups of one parent share the name '" + name + "'");
                }
            }
            parent->m_children.push_back(g);
        }
        // The group is added before its children are read, which puts parents ahead of their
        // descendants and the master at index 0, where GroupAt, master() and FindGroup expect it.
        m_mixer.m_groups.push_back(std::move(group));
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            if (key == "name") {
                continue;
            }
            if (key == "volume") {
                const float db = Number(it.value(), g->m_path, key);
                // Out-of-range content is an error here, whereas the setter would clamp it
                // silently; the setter's leniency is for values set while running.
                if (db < AudioMixerGroup::kMinVolumeDb || db > AudioMixerGroup::kMaxVolumeDb) {
                    Fail(g->m_path, key, "a volume lies within -80..20 dB");
                }
                g->SetVolumeDb(db);
            } else if (key == "pitch") {
                const float p = Number(it.value(), g->m_path, key);
                if (!(p >= AudioMixerGroup::kMinPitch && p <= AudioMixerGroup::kMaxPitch)) {
                    Fail(g->m_path, key, "a pitch lies within 0.01..10");
                }
                g->SetPitch(p);
            } else if (key == "children") {
                if (!it.value().is_array()) {
                    Fail(g->m_path, key, "expected an array of groups");
                }
                for (const auto& child : it.value()) {
                    ReadGroup(child, g);
                }
            } else {
                Fail(g->m_path, key, "unknown field");
            }
        }
    }

    AudioMixerGroup* GroupAt(const std::string& subPath) const {
        // The master's own name is left out of content paths: "Sound/Voice" under a master called
        // "Master" is searched as "Master/Sound/Voice", and an empty path finds the master.
        std::string full = m_mixer.m_groups.front()->path();
        if (!subPath.empty()) {
            full += '/';
            full += subPath;
        }
        for (const auto& g : m_mixer.m_groups) {
            if (g->path() == full) {
                return g.get();
            }
        }
        return nullptr;
    }

    void ReadExposed(const nlohmann::json& j) {
        if (!j.is_object()) {
            Fail("exposed", "", "expected an object of parameters");
        }
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string where = "exposed/" + it.key();
            const auto& p = it.value();
            if (!p.is_object() || !p.contains("group") || !p["group"].is_string() ||
                !p.contains("parameter") || !p["parameter"].is_string()) {
                Fail(where, "",
                     "expected { \"group\": path, \"parameter\": \"volume\" or \"pitch\" }");
            }
            for (auto f = p.begin(); f != p.end(); ++f) {
                if (f.key() != "group" && f.key() != "parameter") {
                    Fail(where, f.key(), "unknown field");
                }
            }
            AudioMixerGroup* g = GroupAt(p["group"].get<std::string>());
            if (g == nullptr) {
                Fail(where, "group", "no group at '" + p["group"].get<std::string>() + "'");
            }
            const std::string param = p["parameter"].get<std::string>();
            if (param != "volume" && param != "pitch") {
                Fail(where, "parameter", "expected \"volume\" or \"pitch\"");
            }
            const bool isPitch = param == "pitch";
            // The value is read back from the group, after its JSON has been applied, so a
            // parameter the content leaves out is recorded with its default, 0 dB or ratio 1.
            m_mixer.m_exposed.push_back(
                {it.key(), g, isPitch, isPitch ? g->pitch() : g->volumeDb()});
        }
    }

    AudioMixer& m_mixer;
    std::string m_file;
};

std::shared_ptr<AudioMixer> AudioMixer::LoadResource(const std::string& path) {
    auto text = FileSystem::ReadAsset(path + ".json");
    if (!text) {
        return nullptr;
    }
    try {
        return Parse(*text, path);
    } catch (const std::exception& e) {
        // Broken content ends in the same null as an absent file; only the log tells the two
        // apart.
        Log::Error("audio mixer {}", e.what());
        return nullptr;
    }
}

std::shared_ptr<AudioMixer> AudioMixer::Parse(const std::string& text, const std::string& file) {
    const nlohmann::json j = ParseContentJson(text, file);
    // A shared_ptr must own the mixer from the start, since shared_from_this is used to hand out
    // groups. If reading throws, it also frees the partly built tree.
    std::shared_ptr<AudioMixer> mixer(new AudioMixer());
    mixer->m_name = file;
    AudioMixerReader(*mixer, file).Read(j);
    return mixer;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::master() {
    // Points at the group but counts references on the mixer, so holding any group keeps the whole
    // tree alive.
    return std::shared_ptr<AudioMixerGroup>(shared_from_this(), m_groups.front().get());
}

std::vector<std::shared_ptr<AudioMixerGroup>> AudioMixer::FindMatchingGroups(
    std::string_view subPath) {
    std::vector<std::string_view> want;
    // Splits on '/' and skips empty parts: "Sound/Voice" gives "Sound" at 0 and "Voice" at 6, then
    // stops at 12. The parts are views into the caller's text, used only within this call.
    for (size_t at = 0; at <= subPath.size() && !subPath.empty();) {
        const size_t slash = std::min(subPath.find('/', at), subPath.size());
        if (slash > at) {
            want.push_back(subPath.substr(at, slash - at));
        }
        at = slash + 1;
    }
    std::vector<std::shared_ptr<AudioMixerGroup>> found;
    auto self = shared_from_this();
    for (const auto& g : m_groups) {
        std::vector<std::string_view> have;
        for (const AudioMixerGroup* n = g.get(); n != nullptr; n = n->parent()) {
            // Walking up yields names from leaf to master, so each goes in at the front to read
            // from the master down.
            have.insert(have.begin(), n->name());
        }
        bool match = want.empty();
        // Slides the wanted names along the group's path: "Sound" against Master, Sound, Voice
        // fails at start 0 and matches at 1. Whole names are compared, so "Sou" matches nothing
        // here. With no wanted names every group matches.
        for (size_t start = 0; !match && start + want.size() <= have.size(); ++start) {
            match = std::equal(want.begin(), want.end(), have.begin() + std::ptrdiff_t(start));
        }
        if (match) {
            found.emplace_back(self, g.get());
        }
    }
    return found;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(std::string_view path) {
    std::string full = m_groups.front()->path();
    if (!path.empty()) {
        full += '/';
        full.append(path);
    }
    // Compares full paths exactly, so unlike FindMatchingGroups a doubled or trailing slash finds
    // nothing.
    for (const auto& g : m_groups) {
        if (g->path() == full) {
            return std::shared_ptr<AudioMixerGroup>(shared_from_this(), g.get());
        }
    }
    return nullptr;
}

const AudioMixer::Exposed* AudioMixer::FindExposed(const std::string& name) const {
    for (const Exposed& e : m_exposed) {
        if (e.name == name) {
            return &e;
        }
    }
    return nullptr;
}

bool AudioMixer::SetFloat(const std::string& name, float value) {
    const Exposed* e = FindExposed(name);
    if (e == nullptr) {
        return false;
    }
    if (e->isPitch) {
        // The setter clamps, so GetFloat may return something other than what was set: 50 for a
        // volume reads back as 20.
        e->group->SetPitch(value);
    } else {
        e->group->SetVolumeDb(value);
    }
    return true;
}

bool AudioMixer::GetFloat(const std::string& name, float& value) const {
    const Exposed* e = FindExposed(name);
    if (e == nullptr) {
        return false;
    }
    value = e->isPitch ? e->group->pitch() : e->group->volumeDb();
    return true;
}

bool AudioMixer::ClearFloat(const std::string& name) {
    const Exposed* e = FindExposed(name);
    // Goes through SetFloat, so two names exposing the same group and parameter both see the
    // reset.
    return e != nullptr && SetFloat(name, e->authored);
}

std::vector<std::string> AudioMixer::exposedParameters() const {
    std::vector<std::string> names;
    for (const Exposed& e : m_exposed) {
        names.push_back(e.name);
    }
    return names;
}

}  // namespace Engine
