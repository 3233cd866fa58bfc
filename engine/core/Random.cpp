/*
 * Draws all random values from one generator state shared by the whole process. NextBits advances
 * that state, and the integer, float, vector and rotation draws are built on it, so each draw
 * shifts the results of the later ones. The rejection loops use a varying number of draws; code
 * that must not disturb the sequence saves state() first and hands it to SetState afterwards.
 */
#include "engine/core/Random.h"

#include <cmath>

namespace Engine {

namespace {

// Starts from a fixed state, so draws made before InitState repeat from run to run.
Random::State& S() {
    static Random::State state{{0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x3C6EF372u}};
    return state;
}

// k must be 1 to 31, since a shift by 32 is undefined.
uint32_t Rotl(uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

uint32_t SplitMix(uint32_t& x) {
    uint32_t z = (x += 0x9E3779B9u);
    z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
    z = (z ^ (z >> 13)) * 0xC2B2AE35u;
    return z ^ (z >> 16);
}

}  // namespace

void Random::InitState(uint32_t seed) {
    uint32_t x = seed;
    for (auto& v : S().s) {
        v = SplitMix(x);
    }
    // From an all-zero state the generator would return zero forever.
    if ((S().s[0] | S().s[1] | S().s[2] | S().s[3]) == 0) {
        S().s[0] = 1;
    }
}

uint32_t Random::NextBits() {
    uint32_t* s = S().s;
    const uint32_t result = Rotl(s[1] * 5, 7) * 9;
    const uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    // Widened first, because the difference of two ints can overflow an int.
    const uint64_t span = uint64_t(int64_t(maxExclusive) - int64_t(minInclusive));
    // Lemire's multiply-shift, with rejection for an exact uniform draw.
    uint64_t m = uint64_t(NextBits()) * span;
    uint32_t low = uint32_t(m);
    if (low < span) {
        // For a span of 6 the remainder is 4, so a low half of 0 to 3 is drawn again; this leaves
        // every result equally likely.
        const uint32_t threshold = uint32_t((uint64_t(1) << 32) % span);
        while (low < threshold) {
            m = uint64_t(NextBits()) * span;
            low = uint32_t(m);
        }
    }
    return int(int64_t(minInclusive) + int64_t(m >> 32));
}

float Random::value() {
    // 24 bits over [0, 2^24], so both ends are reachable.
    return float(NextBits() >> 8) / float((1u << 24) - 1);
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

Vector3 Random::insideUnitSphere() {
    while (true) {
        Vector3 p(Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f));
        // Redraws points in the cube's corners, which keeps the density even inside the sphere.
        if (glm::dot(p, p) <= 1.f) {
            return p;
        }
    }
}

Vector2 Random::insideUnitCircle() {
    while (true) {
        Vector2 p(Range(-1.f, 1.f), Range(-1.f, 1.f));
        if (glm::dot(p, p) <= 1.f) {
            return p;
        }
    }
}

Vector3 Random::onUnitSphere() {
    while (true) {
        Vector3 p = insideUnitSphere();
        const float len = glm::length(p);
        // Very short vectors are redrawn, as dividing by a length near zero would lose the
        // direction.
        if (len > 1e-4f) {
            return p / len;
        }
    }
}

Quaternion Random::rotation() {
    // Shoemake's uniform random rotation.
    const float u1 = value(), u2 = value() * 6.2831853f, u3 = value() * 6.2831853f;
    const float a = std::sqrt(1.f - u1), b = std::sqrt(u1);
    return glm::normalize(Quaternion(b * std::cos(u3), a * std::sin(u2), a * std::cos(u2),
                                     b * std::sin(u3)));
}

Random::State Random::state() {
    return S();
}

void Random::SetState(const State& state) {
    S() = state;
}

}  // namespace Engine
