#pragma once

// Building blocks of the sound synthesiser: oscillators, noise, envelopes, filters and a
// small reverb. Everything is deterministic (noise comes from a seeded generator), so the
// tool writes the same files on every run.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <vector>

namespace Tobrivanto::Synth {

/// Frames per second of everything the tool writes.
constexpr int kRate = 22050;
constexpr double kPi = std::numbers::pi;

using Buffer = std::vector<float>;

inline size_t Frames(double seconds) {
    return size_t(std::llround(seconds * kRate));
}
inline double MidiToHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}
/// e^(-t/tau): the level after `t` seconds of a decay with time constant `tau`.
inline double Decay(double t, double tau) {
    return std::exp(-t / tau);
}
/// From `from` to `to` along an exponential path as `t` goes 0..1.
inline double ExpSweep(double from, double to, double t) {
    return from * std::pow(to / from, std::clamp(t, 0.0, 1.0));
}
/// 0 → 1 over `attack` seconds, then 1.
inline double Attack(double t, double attack) {
    return attack > 0.0 && t < attack ? t / attack : 1.0;
}

/// White noise in -1..1 (xorshift32).
class Noise {
public:
    explicit Noise(uint32_t seed) : m_state(seed ? seed : 1u) {}
    float Next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return float(double(m_state) / 2147483648.0 - 1.0);
    }
    /// 0..1.
    float Uniform() { return 0.5f * (Next() + 1.f); }

private:
    uint32_t m_state;
};

/// A phase accumulator; each call advances one frame at the given frequency.
class Osc {
public:
    explicit Osc(double phase = 0.0) : m_phase(phase) {}
    float Sine(double hz) { return float(std::sin(2.0 * kPi * Advance(hz))); }
    /// Sine with phase modulation (FM synthesis): `mod` in radians.
    float SinePm(double hz, double mod) { return float(std::sin(2.0 * kPi * Advance(hz) + mod)); }
    /// Band-limited sawtooth (polyBLEP).
    float Saw(double hz) {
        const double dt = hz / kRate;
        const double p = Advance(hz);
        return float(2.0 * p - 1.0 - Blep(p, dt));
    }
    /// Band-limited square with pulse width `width` (0..1).
    float Square(double hz, double width = 0.5) {
        const double dt = hz / kRate;
        const double p = Advance(hz);
        double v = p < width ? 1.0 : -1.0;
        v += Blep(p, dt);
        double q = p - width;
        if (q < 0.0) {
            q += 1.0;
        }
        v -= Blep(q, dt);
        return float(v);
    }
    float Triangle(double hz) {
        const double p = Advance(hz);
        return float(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
    }

private:
    /// Returns the phase (0..1) of this frame, then moves on.
    double Advance(double hz) {
        const double p = m_phase;
        m_phase += hz / kRate;
        m_phase -= std::floor(m_phase);
        return p;
    }
    static double Blep(double p, double dt) {
        if (p < dt) {
            const double x = p / dt;
            return x + x - x * x - 1.0;
        }
        if (p > 1.0 - dt) {
            const double x = (p - 1.0) / dt;
            return x * x + x + x + 1.0;
        }
        return 0.0;
    }

    double m_phase;
};

/// A state-variable filter (trapezoidal, stable under fast cutoff sweeps).
class Svf {
public:
    struct Out {
        float low, band, high;
    };
    Out Process(float x, double cutoffHz, double q) {
        const double g = std::tan(kPi * std::clamp(cutoffHz, 10.0, 0.45 * kRate) / kRate);
        const double k = 1.0 / q;
        const double a1 = 1.0 / (1.0 + g * (g + k));
        const double a2 = g * a1;
        const double a3 = g * a2;
        const double v3 = x - m_ic2;
        const double v1 = a1 * m_ic1 + a2 * v3;
        const double v2 = m_ic2 + a2 * m_ic1 + a3 * v3;
        m_ic1 = 2.0 * v1 - m_ic1;
        m_ic2 = 2.0 * v2 - m_ic2;
        return {float(v2), float(v1), float(x - k * v1 - v2)};
    }
    float Low(float x, double hz, double q = 0.707) { return Process(x, hz, q).low; }
    float Band(float x, double hz, double q) { return Process(x, hz, q).band; }
    float High(float x, double hz, double q = 0.707) { return Process(x, hz, q).high; }

private:
    double m_ic1 = 0.0, m_ic2 = 0.0;
};

/// Scales `b` so that its loudest sample is `peak`.
void Normalize(Buffer& b, float peak);
/// Adds `src` · gain into `dst` from frame `at`, growing `dst` as needed.
void MixInto(Buffer& dst, const Buffer& src, size_t at, float gain = 1.f);
/// Adds `src` · gain into the loop `dst` from frame `at`, wrapping past its end.
void MixIntoLoop(Buffer& dst, const Buffer& src, size_t at, float gain = 1.f);
/// Fades the last `seconds` linearly to silence and the first 2 ms in from it.
void Edges(Buffer& b, double fadeOutSeconds);
/// Plain feedback echo: repeats every `delay` seconds at `feedback` (b grows by the tail).
void Echo(Buffer& b, double delay, float feedback, int repeats);
/// A small room (four combs, two all-passes) on a loop: run until steady, so the tail of the
/// end rings into the start and the loop stays seamless.
void LoopReverb(Buffer& loop, float wet);

}  // namespace Tobrivanto::Synth
