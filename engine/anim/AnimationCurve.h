#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

namespace Engine {

template <class Owner>
class FieldList;

/// One key of a curve: a value at a time, with the slopes (value per unit of time) of the
/// curve arriving at the key and leaving it.
struct Keyframe {
    float time = 0.f;
    float value = 0.f;
    float inTangent = 0.f;
    float outTangent = 0.f;

    Keyframe() = default;
    Keyframe(float time, float value) : time(time), value(value) {}
    Keyframe(float time, float value, float inTangent, float outTangent)
        : time(time), value(value), inTangent(inTangent), outTangent(outTangent) {}

    friend bool operator==(const Keyframe&, const Keyframe&) = default;

    /// Content fields: "time", "value", "inTangent", "outTangent" (missing ones stay 0).
    static void Reflect(FieldList<Keyframe>& fields);
};

/// A keyframed curve of one float over time, shared by tweens and the animation system.
/// Between two keys it is the cubic Hermite spline of their values and tangents; before the
/// first key it holds the first value and after the last key the last value. Keys are kept
/// sorted by time (keys of equal time keep the order they were added in, making a step).
/// Content form: {"keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 1}, ...]}.
class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);
    AnimationCurve(std::initializer_list<Keyframe> keys);

    /// A straight line from (time0, value0) to (time1, value1).
    static AnimationCurve Linear(float time0, float value0, float time1, float value1);
    /// Eases in and out from (time0, value0) to (time1, value1) (flat tangents at both keys).
    static AnimationCurve EaseInOut(float time0, float value0, float time1, float value1);

    /// The curve's value at `time` (seconds or any unit the keys use); 0 without keys.
    float Evaluate(float time) const;

    /// Inserts a key in time order and returns its index.
    size_t AddKey(const Keyframe& key);
    size_t AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
    void RemoveKey(size_t index);
    /// Replaces every key (sorted on the way in).
    void SetKeys(std::vector<Keyframe> keys);
    void ClearKeys() { m_keys.clear(); }

    const std::vector<Keyframe>& keys() const { return m_keys; }
    /// The number of keys.
    size_t length() const { return m_keys.size(); }
    const Keyframe& operator[](size_t index) const { return m_keys[index]; }

    friend bool operator==(const AnimationCurve&, const AnimationCurve&) = default;

    /// Content fields: "keys".
    static void Reflect(FieldList<AnimationCurve>& fields);

private:
    void Sort();

    std::vector<Keyframe> m_keys;
};

}  // namespace Engine
