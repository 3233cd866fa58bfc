/*
 * Holds a clip's curves, checks the property names they drive, maps play time to clip time and
 * loads clips from JSON. Edits to curves, length or looping end in Changed, which refreshes the
 * cached key length and raises the version. Sampling goes through a temporary PoseBinding, which
 * writes the pose to the object. Parse lets content faults through as exceptions, while
 * LoadResource logs them and returns null.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/anim/AnimContent.h"
#include "engine/anim/PoseBinding.h"
#include "engine/core/ContentError.h"
#include "engine/core/Errors.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace Engine {

namespace {

// The position of a letter in `components` is the component number, and the string's length is the
// size of the whole property.
struct PropertyName {
    const char* prefix;
    AnimatedProperty::Kind kind;
    const char* components;
};
constexpr std::array<PropertyName, 4> kTransformProperties = {{
    {"localPosition", AnimatedProperty::Kind::LocalPosition, "xyz"},
    {"localEulerAngles", AnimatedProperty::Kind::LocalEulerAngles, "xyz"},
    {"localRotation", AnimatedProperty::Kind::LocalRotation, "xyzw"},
    {"localScale", AnimatedProperty::Kind::LocalScale, "xyz"},
}};

int ComponentIndex(std::string_view letter, const char* components) {
    if (letter.size() != 1) {
        return -1;
    }
    for (int i = 0; components[i] != '\0'; ++i) {
        if (components[i] == letter[0]) {
            return i;
        }
    }
    return -1;
}

}  // namespace

// Splits at the last dot, so the tail is the component and the rest names the property.
// "localPosition.y" gives component 1; "material._Color.a" gives colour "_Color" and component 3.
// A missing dot, an unknown letter or an empty colour name gives nothing.
std::optional<AnimatedProperty> AnimatedProperty::Parse(std::string_view name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view head = name.substr(0, dot);
    const std::string_view tail = name.substr(dot + 1);
    for (const PropertyName& p : kTransformProperties) {
        if (head == p.prefix) {
            const int c = ComponentIndex(tail, p.components);
            if (c < 0) {
                return std::nullopt;
            }
            return AnimatedProperty{p.kind, c, {}};
        }
    }
    // "material.<colour property>.<r|g|b|a>"
    constexpr std::string_view material = "material.";
    if (head.size() > material.size() && head.substr(0, material.size()) == material) {
        const int c = ComponentIndex(tail, "rgba");
        if (c < 0) {
            return std::nullopt;
        }
        return AnimatedProperty{Kind::MaterialColor, c, std::string(head.substr(material.size()))};
    }
    return std::nullopt;
}

int AnimatedProperty::VectorSize(std::string_view name) {
    for (const PropertyName& p : kTransformProperties) {
        if (name == p.prefix) {
            return static_cast<int>(std::char_traits<char>::length(p.components));
        }
    }
    constexpr std::string_view material = "material.";
    // A further dot means a single component was named: "material._Color" has 4 components,
    // "material._Color.r" gives 0.
    if (name.size() > material.size() && name.substr(0, material.size()) == material &&
        name.find('.', material.size()) == std::string_view::npos) {
        return 4;
    }
    return 0;
}

float AnimationClip::length() const {
    return m_length > 0.f ? m_length : m_keysLength;
}

void AnimationClip::SetLength(float seconds) {
    // Zero means that no length is set, which length() relies on; a NaN ends up as zero here too.
    m_length = seconds > 0.f ? seconds : 0.f;
    Changed();
}

void AnimationClip::SetLooping(bool loop) {
    m_loop = loop;
    Changed();
}

void AnimationClip::SetCurve(const std::string& path, const std::string& property,
                             AnimationCurve curve) {
    // Checked before anything changes, so a throw leaves the curves and the version as they were.
    if (!AnimatedProperty::Parse(property)) {
        throw ArgumentError("'" + property + "' is not an animatable property");
    }
    auto it = std::find_if(m_curves.begin(), m_curves.end(), [&](const Curve& c) {
        return c.path == path && c.property == property;
    });
    if (curve.length() == 0) {
        if (it != m_curves.end()) {
            m_curves.erase(it);
        }
    } else if (it != m_curves.end()) {
        it->curve = std::move(curve);
    } else {
        m_curves.push_back({path, property, std::move(curve)});
    }
    Changed();
}

void AnimationClip::ClearCurves() {
    m_curves.clear();
    Changed();
}

// Must follow each change to the curves, or length() would work from a stale key time. Reading
// just the last key is enough because AnimationCurve keeps its keys sorted by time.
void AnimationClip::Changed() {
    m_keysLength = 0.f;
    for (const Curve& c : m_curves) {
        if (c.curve.length() > 0) {
            m_keysLength = std::max(m_keysLength, c.curve.keys().back().time);
        }
    }
    ++m_version;
}

float AnimationClip::WrapTime(float time) const {
    const float len = length();
    if (!(len > 0.f)) {
        return 0.f;
    }
    if (m_loop) {
        // fmod keeps the sign of the time, so a negative remainder is moved up by one length. With
        // a length of 0.6, 1.5 gives 0.3 and -0.2 gives 0.4. A tiny negative remainder can round
        // to the full length when it is added, and the return turns that into 0.
        float t = std::fmod(time, len);
        if (t < 0.f) {
            t += len;
        }
        // fmod of a value just under a multiple can round up to len itself.
        return t >= len ? 0.f : t;
    }
    return std::clamp(time, 0.f, len);
}

void AnimationClip::SampleAnimation(GameObject& root, float time) const {
    // A binding of this clip alone: untouched properties read back their present values.
    // A handle that does not own the clip: the binding lives only within this call.
    const std::shared_ptr<AnimationClip> clips[1] = {
        std::shared_ptr<AnimationClip>(std::shared_ptr<void>(), const_cast<AnimationClip*>(this))};
    // The binding has to know the object and clip before the pose is fitted to it, and the pose
    // must be sampled before it is applied. Index 0 is the one entry of `clips`. This is set up
    // anew on each call.
    PoseBinding binding;
    binding.Bind(root, clips);
    Pose pose;
    binding.Fit(pose);
    binding.Sample(0, WrapTime(time), pose);
    binding.Apply(pose);
}

std::shared_ptr<AnimationClip> AnimationClip::LoadResource(const std::string& path) {
    auto text = FileSystem::ReadAsset(path + ".json");
    if (!text) {
        return nullptr;
    }
    // Catches content faults alone; other exceptions reach the caller.
    try {
        auto clip = Parse(*text, path);
        if (clip->name().empty()) {
            // "Animations/run" becomes "run"; a path without a slash is used whole.
            const size_t slash = path.rfind('/');
            clip->SetName(slash == std::string::npos ? path : path.substr(slash + 1));
        }
        return clip;
    } catch (const ContentError& e) {
        Log::Error("{}", e.what());
        return nullptr;
    }
}

std::shared_ptr<AnimationClip> AnimationClip::Parse(const std::string& text,
                                                    const std::string& file) {
    const Json j = ParseContentJson(text, file);
    LoadContext ctx;
    ctx.file = file;
    return AnimContent::ReadClip(j, ctx);
}

}  // namespace Engine
