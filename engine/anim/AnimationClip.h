#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationCurve.h"

namespace Engine {

class GameObject;

/// What one curve of a clip drives, parsed from its property name.
struct AnimatedProperty {
    enum class Kind : uint8_t {
        LocalPosition,     // "localPosition.x|y|z"
        LocalEulerAngles,  // "localEulerAngles.x|y|z", degrees
        LocalRotation,     // "localRotation.x|y|z|w", a quaternion
        LocalScale,        // "localScale.x|y|z"
        MaterialColor,     // "material.<name>.r|g|b|a" on the object's renderer
    };
    Kind kind = Kind::LocalPosition;
    /// 0..3: x, y, z, w (or r, g, b, a).
    int component = 0;
    /// The colour property of the material ("_Color"); empty for transform properties.
    std::string colorName;

    /// Reads a property name; nothing when it names no animatable property.
    static std::optional<AnimatedProperty> Parse(std::string_view name);
    /// The number of components of a whole property ("localPosition": 3), or 0 when `name`
    /// names none. Used by content that keys a whole vector at once.
    static int VectorSize(std::string_view name);
};

/// Keyframed curves over time on the properties of an object and its descendants: the local
/// position, rotation (Euler angles or a quaternion) and scale of a child found by its path
/// below the animated object ("" is the object itself, "Body/ArmL" a grandchild), and the
/// colours of its renderer's material. A clip is an asset: components hold it through a
/// `std::shared_ptr` and clones share it. Times are seconds.
///
/// Content (inline in a template, or a file "<path>.json" loaded as a resource):
///   { "name": "run", "length": 0.6, "loop": true,
///     "curves": [
///       {"path": "ArmL", "property": "localEulerAngles.x",
///        "curve": {"keys": [{"time": 0, "value": 30, "inTangent": 0, "outTangent": 0}, ...]}},
///       {"path": "ArmR", "property": "localEulerAngles",
///        "keys": [[0, 30, 0, 0], [0.3, -30, 0, 0], [0.6, 30, 0, 0]]} ] }
/// The second form keys a whole vector (or one component) with rows of [time, values...] and
/// smooth tangents ("interpolation": "smooth", the default, or "linear"); in a looping clip a
/// curve whose first and last keys sit at 0 and the length with equal values gets one slope
/// across the seam. "length" defaults to the last key's time; "loop" to false.
class AnimationClip {
public:
    struct Curve {
        std::string path;
        std::string property;
        AnimationCurve curve;
    };

    AnimationClip() = default;
    explicit AnimationClip(std::string name) : m_name(std::move(name)) {}

    const std::string& name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

    /// Seconds: the length set, or else the time of the last key of any curve.
    float length() const;
    /// A length of 0 or less goes back to the last key's time.
    void SetLength(float seconds);
    /// Looping clips repeat; the others hold their last pose after the end.
    bool isLooping() const { return m_loop; }
    void SetLooping(bool loop);

    /// Adds or replaces the curve on (`path`, `property`); an empty curve removes it. A
    /// property that cannot be animated is an `ArgumentError`.
    void SetCurve(const std::string& path, const std::string& property, AnimationCurve curve);
    void ClearCurves();
    const std::vector<Curve>& curves() const { return m_curves; }

    /// Poses `root` and its descendants as the clip stands at `time` (wrapped when looping,
    /// held at the ends otherwise). Properties without a curve keep their values; paths that
    /// do not exist are skipped.
    void SampleAnimation(GameObject& root, float time) const;
    /// The clip's own time for a play time: wrapped into [0, length) when looping, clamped to
    /// [0, length] otherwise.
    float WrapTime(float time) const;

    /// Bumped by every change, so that players bound to the clip rebind.
    uint64_t version() const { return m_version; }

    /// Reads "<path>.json"; null when absent or broken (a broken one is logged). Without a
    /// "name" the clip is named after the file.
    static std::shared_ptr<AnimationClip> LoadResource(const std::string& path);
    /// Reads clip JSON; a fault throws `ContentError` naming `file` and the field.
    static std::shared_ptr<AnimationClip> Parse(const std::string& text, const std::string& file);

private:
    void Changed();

    std::string m_name;
    std::vector<Curve> m_curves;
    float m_length = 0.f;
    float m_keysLength = 0.f;
    bool m_loop = false;
    uint64_t m_version = 1;
};

}  // namespace Engine
