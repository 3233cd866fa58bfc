/*
 * Holds colour keys sorted by time and interpolates between the two around a requested time.
 * Evaluate's binary search depends on that order, so keys enter through SetKeys.
 */
#include "engine/anim/Gradient.h"

#include <algorithm>

#include "engine/core/FieldTraits.h"

namespace Engine {

void GradientKey::Reflect(FieldList<GradientKey>& fields) {
    fields.Field("time", &GradientKey::time).Field("color", &GradientKey::color);
}

void Gradient::Reflect(FieldList<Gradient>& fields) {
    // Loading goes through the setter so that keys from content are sorted too.
    fields.Property<std::vector<GradientKey>>(
        "keys", [](const Gradient& g) { return g.keys(); },
        [](Gradient& g, std::vector<GradientKey> keys) { g.SetKeys(std::move(keys)); });
}

Gradient::Gradient(std::initializer_list<GradientKey> keys) {
    SetKeys(keys);
}

void Gradient::SetKeys(std::vector<GradientKey> keys) {
    m_keys = std::move(keys);
    std::stable_sort(m_keys.begin(), m_keys.end(),
                     [](const GradientKey& a, const GradientKey& b) { return a.time < b.time; });
}

Color Gradient::Evaluate(float time) const {
    if (m_keys.empty()) {
        return Colors::white;
    }
    // Written negated so that a NaN time yields the first colour.
    if (!(time > m_keys.front().time)) {
        return m_keys.front().color;
    }
    if (!(time < m_keys.back().time)) {
        return m_keys.back().color;
    }
    // The guards above ensure a key on either side with b.time > a.time. Keys at 0 and 0.5 with
    // time 0.2 mix at 0.4.
    const auto next = std::upper_bound(m_keys.begin(), m_keys.end(), time,
                                       [](float t, const GradientKey& k) { return t < k.time; });
    const GradientKey& b = *next;
    const GradientKey& a = *(next - 1);
    return glm::mix(a.color, b.color, (time - a.time) / (b.time - a.time));
}

}  // namespace Engine
