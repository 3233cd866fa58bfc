/*
 * Lets audio tests render without a sound card and measure the result. AudioHost runs a runtime
 * whose audio system stores its output in memory; a test plays generated clips, advances by frames
 * or seconds, and passes one channel of the capture to the measuring functions.
 */
#pragma once

#include <cmath>
#include <cstddef>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "tests/support/RuntimeFixture.h"

namespace AudioTests {

// Fixed so that tests can count samples: a frame of 1/60 s is 800 of them.
constexpr int kRate = 48000;

/// A headless runtime with an offline audio system that keeps everything it renders.
class AudioHost {
public:
    AudioHost() {
        Engine::AudioSystemOptions o;
        o.sampleRate = kRate;
        o.captureInMemory = true;
        // The runtime takes ownership; `audio` is a plain pointer that is valid only as long as
        // `host` lives.
        audio = host.runtime().AddSubsystem(std::make_unique<Engine::AudioSystem>(o));
    }
    void Frames(int64_t n) { host.Frames(n); }
    void Seconds(double s) { host.Seconds(s); }
    /// One channel (0 left, 1 right) of the captured output.
    std::vector<float> Channel(int c) const {
        const auto& all = audio->captured();
        std::vector<float> out(all.size() / 2);
        for (size_t i = 0; i < out.size(); ++i) {
            // The capture is interleaved stereo, so c must be 0 or 1. The copy covers everything
            // rendered so far, not just the latest frames.
            out[i] = all[2 * i + size_t(c)];
        }
        return out;
    }

    TestSupport::RuntimeHost host;
    Engine::AudioSystem* audio = nullptr;
};

inline std::shared_ptr<Engine::AudioClip> Sine(double hz, double seconds, float amplitude = 1.f,
                                               int rate = kRate) {
    const auto n = size_t(std::llround(seconds * rate));
    std::vector<float> s(n);
    for (size_t i = 0; i < n; ++i) {
        s[i] = amplitude * float(std::sin(2.0 * std::numbers::pi * hz * double(i) / rate));
    }
    return Engine::AudioClip::Create("sine", std::move(s), 1, rate);
}

inline std::shared_ptr<Engine::AudioClip> Constant(float value, double seconds, int rate = kRate) {
    return Engine::AudioClip::Create("dc", std::vector<float>(size_t(seconds * rate), value), 1,
                                     rate);
}

// Covers from up to but not including to, which must not exceed the size. An empty range gives 0
// instead of dividing by zero.
inline double Rms(const std::vector<float>& s, size_t from, size_t to) {
    double sum = 0.0;
    for (size_t i = from; i < to; ++i) {
        sum += double(s[i]) * s[i];
    }
    return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
}

/// Index of the first and one past the last sample louder than `threshold`.
inline std::pair<size_t, size_t> AudibleSpan(const std::vector<float>& s, float threshold = 1e-4f) {
    // If nothing is loud enough these values are returned as they are, with first at the size and
    // last at 0.
    size_t first = s.size(), last = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (std::abs(s[i]) > threshold) {
            first = std::min(first, i);
            last = i + 1;
        }
    }
    return {first, last};
}

// The largest jump between neighbours inside the range, a measure for clicks. The step into `from`
// is not counted, and fewer than two samples give 0.
inline float MaxStep(const std::vector<float>& s, size_t from, size_t to) {
    float m = 0.f;
    for (size_t i = from + 1; i < to; ++i) {
        m = std::max(m, std::abs(s[i] - s[i - 1]));
    }
    return m;
}

}  // namespace AudioTests
