#pragma once

#include <initializer_list>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

template <class Owner>
class FieldList;

/// One colour of a gradient at a time between 0 and 1.
struct GradientKey {
    float time = 0.f;
    Color color{1.f};

    friend bool operator==(const GradientKey&, const GradientKey&) = default;
    /// Content fields "time" and "color" ([r, g, b, a]).
    static void Reflect(FieldList<GradientKey>& fields);
};

/// Colours over a span of 0..1 (a particle's life, a trail's length): linear between keys,
/// the end colours held outside them, white without keys. Keys are kept sorted by time.
/// Content form: {"keys": [{"time": 0, "color": [1, 1, 1, 1]}, {"time": 1, "color": [1, 1, 1,
/// 0]}]}.
class Gradient {
public:
    Gradient() = default;
    Gradient(std::initializer_list<GradientKey> keys);

    Color Evaluate(float time) const;
    const std::vector<GradientKey>& keys() const { return m_keys; }
    void SetKeys(std::vector<GradientKey> keys);
    bool empty() const { return m_keys.empty(); }

    friend bool operator==(const Gradient&, const Gradient&) = default;
    static void Reflect(FieldList<Gradient>& fields);

private:
    std::vector<GradientKey> m_keys;
};

}  // namespace Engine
