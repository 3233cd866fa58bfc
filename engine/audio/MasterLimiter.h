#pragma once

#include <cstddef>
#include <vector>

namespace Engine {

/// The mixer's master stage: a stereo-linked look-ahead peak limiter. The mix is delayed by a
/// few milliseconds; a gain that falls ahead of every peak over that window (and recovers
/// slowly after it) keeps each output sample within `kCeiling`, so loud moments of many
/// voices are turned down smoothly instead of being flattened against full scale. Quiet
/// passages pass at unit gain, only delayed. Everything is sized at construction; `Process`
/// never allocates (it runs on the audio thread).
class MasterLimiter {
public:
    /// The highest output level: 1 dB of headroom below full scale.
    static constexpr float kCeiling = 0.891f;
    /// Seconds the mix is looked ahead (and delayed) by.
    static constexpr double kLookAheadSeconds = 0.002;
    /// Seconds for the gain to recover two thirds of the way back after a peak.
    static constexpr double kReleaseSeconds = 0.05;

    explicit MasterLimiter(int sampleRate);

    /// Limits `frames` interleaved stereo frames in place.
    void Process(float* interleaved, size_t frames);
    /// Output frames the mix is delayed by.
    size_t latencyFrames() const { return m_window - 1; }
    /// The gain applied to the last frame put out (1 when nothing was limited).
    float gain() const { return m_lastGain; }

private:
    size_t m_window;      // look-ahead frames, the hold and the smoothing length
    float m_releaseCoef;  // per-frame share of the way back to unit gain

    // The delayed mix.
    std::vector<float> m_delay;  // m_window - 1 stereo frames
    size_t m_delayAt = 0;
    // Running minimum of the wanted gains over the window: a ring of (frame, gain) pairs
    // whose gains rise from front to back.
    std::vector<std::pair<size_t, float>> m_minRing;
    size_t m_minFront = 0, m_minCount = 0;
    size_t m_frame = 0;
    // The held minimum with its release, averaged over the window.
    float m_released = 1.f;
    std::vector<float> m_boxRing;
    size_t m_boxAt = 0;
    double m_boxSum;
    size_t m_sinceResum = 0;
    float m_lastGain = 1.f;
};

}  // namespace Engine
