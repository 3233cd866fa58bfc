/*
 * Stores keyframes sorted by time and reads values between them with cubic Hermite interpolation.
 * The constructors and SetKeys sort, AddKey inserts in place and RemoveKey leaves the order alone,
 * so Evaluate can use a binary search. Keys may share a time, which makes a step in the curve.
 */
#include "engine/anim/AnimationCurve.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/FieldTraits.h"

namespace Engine {

void Keyframe::Reflect(FieldList<Keyframe>& fields) {
    fields.Field("time", &Keyframe::time)
        .Field("value", &Keyframe::value)
        .Field("inTangent", &Keyframe::inTangent)
        .Field("outTangent", &Keyframe::outTangent);
}

void AnimationCurve::Reflect(FieldList<AnimationCurve>& fields) {
    // Goes through SetKeys so that keys read from content are sorted as well.
    fields.Property<std::vector<Keyframe>>(
        "keys", [](const AnimationCurve& c) { return c.keys(); },
        [](AnimationCurve& c, std::vector<Keyframe> keys) { c.SetKeys(std::move(keys)); });
}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : m_keys(std::move(keys)) {
    Sort();
}

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) : m_keys(keys) {
    Sort();
}

AnimationCurve AnimationCurve::Linear(float time0, float value0, float time1, float value1) {
    // Both inner tangents equal the slope, which makes the segment straight: from (0, 0) to (2, 1)
    // it is 0.5. Equal times would divide by zero, so they get 0.
    const float slope = time1 == time0 ? 0.f : (value1 - value0) / (time1 - time0);
    return AnimationCurve{Keyframe(time0, value0, 0.f, slope), Keyframe(time1, value1, slope, 0.f)};
}

AnimationCurve AnimationCurve::EaseInOut(float time0, float value0, float time1, float value1) {
    return AnimationCurve{Keyframe(time0, value0), Keyframe(time1, value1)};
}

void AnimationCurve::Sort() {
    // Stable, because the given order of keys with equal times decides which side of a step comes
    // first.
    std::stable_sort(m_keys.begin(), m_keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    m_keys = std::move(keys);
    Sort();
}

// Returns where the key landed: adding time 1 to keys at 0, 1, 1, 2 gives index 3.
size_t AnimationCurve::AddKey(const Keyframe& key) {
    // After every key of the same time, so that adding keeps the order of a step.
    auto at = std::upper_bound(m_keys.begin(), m_keys.end(), key.time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    at = m_keys.insert(at, key);
    return static_cast<size_t>(at - m_keys.begin());
}

void AnimationCurve::RemoveKey(size_t index) {
    ENGINE_ASSERT(index < m_keys.size(), "key {} of {}", index, m_keys.size());
    m_keys.erase(m_keys.begin() + static_cast<std::ptrdiff_t>(index));
}

float AnimationCurve::Evaluate(float time) const {
    if (m_keys.empty()) {
        return 0.f;
    }
    const Keyframe& first = m_keys.front();
    const Keyframe& last = m_keys.back();
    // Written so that a NaN time reads the first key rather than indexing past the ends.
    if (!(time > first.time)) {
        return first.value;
    }
    if (!(time < last.time)) {
        return last.value;
    }
    // The first key strictly after `time`: keys of equal time are never the segment's ends
    // together, so the segment's span is never zero.
    const auto next = std::upper_bound(m_keys.begin(), m_keys.end(), time,
                                       [](float t, const Keyframe& k) { return t < k.time; });
    // The range checks above ensure that a key lies on both sides. On a step inside the curve, k0
    // is the last key of that time, so the value after the step is read.
    const Keyframe& k1 = *next;
    const Keyframe& k0 = *(next - 1);
    const float span = k1.time - k0.time;
    const float s = (time - k0.time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.f * s3 - 3.f * s2 + 1.f;
    const float h10 = s3 - 2.f * s2 + s;
    const float h01 = -2.f * s3 + 3.f * s2;
    const float h11 = s3 - s2;
    // Tangents are slopes per unit of time while s runs from 0 to 1, hence the factor span. From
    // (0, 0) to (2, 10) with zero tangents, time 0.5 gives s = 0.25, h01 = 0.15625 and a value of
    // 1.5625.
    return h00 * k0.value + h10 * span * k0.outTangent + h01 * k1.value + h11 * span * k1.inTangent;
}

}  // namespace Engine
