/*
 * Changes the sample rate of a buffer with a windowed-sinc filter, treating the clip as one period
 * of a loop. Resample tabulates a Kernel for the rate change, then builds each output frame as a
 * weighted sum of the input frames around its position. Reads past either end wrap to the other,
 * which keeps loop seams smooth.
 */
#include "engine/audio/Resampler.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace Engine {

namespace {

constexpr int kZeroCrossings = 16;
constexpr int kTableSteps = 512;  // kernel samples per input sample

// h(x) for x >= 0 in input samples, tabulated; linear interpolation between entries.
class Kernel {
public:
    explicit Kernel(double cutoff) : m_cutoff(cutoff) {
        m_halfWidth = double(kZeroCrossings) / cutoff;
        // The two extra entries leave a right-hand neighbour for interpolation at the edge: cutoff
        // 0.97 gives a half width of 16.49 and 8446 + 2 entries.
        const int n = int(std::ceil(m_halfWidth * kTableSteps)) + 2;
        m_table.resize(size_t(n));
        for (int i = 0; i < n; ++i) {
            const double x = double(i) / kTableSteps;
            m_table[size_t(i)] = float(Value(x));
        }
    }
    double halfWidth() const { return m_halfWidth; }
    float operator()(double x) const {
        const double at = std::abs(x) * kTableSteps;
        const size_t i = size_t(at);
        if (i + 1 >= m_table.size()) {
            return 0.f;
        }
        const float f = float(at - double(i));
        return m_table[i] + (m_table[i + 1] - m_table[i]) * f;
    }

private:
    double Value(double x) const {
        if (x >= m_halfWidth) {
            return 0.0;
        }
        const double pi = std::numbers::pi;
        const double sx = m_cutoff * x;
        const double sinc = sx == 0.0 ? 1.0 : std::sin(pi * sx) / (pi * sx);
        // Blackman window over [-halfWidth, halfWidth].
        const double w = 0.42 + 0.5 * std::cos(pi * x / m_halfWidth) +
                         0.08 * std::cos(2.0 * pi * x / m_halfWidth);
        // A lower cutoff widens the kernel and so sums more inputs; the factor m_cutoff keeps the
        // overall gain near 1.
        return m_cutoff * sinc * w;
    }

    double m_cutoff;
    double m_halfWidth = 0.0;
    std::vector<float> m_table;
};

}  // namespace

PcmBuffer Resampler::Resample(const PcmBuffer& in, int toRate) {
    const size_t n = in.frames();
    if (in.frequency == toRate || n == 0 || toRate <= 0 || in.frequency <= 0) {
        PcmBuffer copy = in;
        if (toRate > 0) {
            copy.frequency = toRate;
        }
        return copy;
    }
    const double ratio = double(toRate) / double(in.frequency);
    const size_t outFrames = std::max<size_t>(1, size_t(std::llround(double(n) * ratio)));
    // Input frames per output frame, chosen so that the period maps exactly.
    const double step = double(n) / double(outFrames);
    // When the rate goes down the cutoff follows it, removing what the new rate cannot hold and
    // would fold back as aliasing. From 48000 to 24000 the cutoff is 0.485, the half width about
    // 33 and each output frame weighs up to 66 inputs.
    const Kernel kernel(std::min(1.0, ratio) * 0.97);
    const int taps = int(std::ceil(kernel.halfWidth()));
    const int channels = in.channels;
    const auto len = static_cast<long long>(n);

    PcmBuffer out;
    out.channels = channels;
    out.frequency = toRate;
    out.samples.assign(outFrames * size_t(channels), 0.f);
    for (size_t j = 0; j < outFrames; ++j) {
        const double t = double(j) * step;
        const auto i0 = static_cast<long long>(std::floor(t));
        const double frac = t - double(i0);
        // Holds two channels, so the input must be mono or stereo.
        float acc[2] = {0.f, 0.f};
        for (int k = -taps + 1; k <= taps; ++k) {
            const float h = kernel(double(k) - frac);
            if (h == 0.f) {
                continue;
            }
            long long idx = i0 + k;
            if (idx < 0 || idx >= len) {
                // The % operator keeps the sign, hence the second step: with len 10, index -23
                // gives -3, then 7. This also covers clips shorter than the kernel, which wrap
                // more than once.
                idx = ((idx % len) + len) % len;
            }
            const float* frame = &in.samples[size_t(idx) * size_t(channels)];
            for (int c = 0; c < channels; ++c) {
                acc[c] += frame[c] * h;
            }
        }
        for (int c = 0; c < channels; ++c) {
            out.samples[j * size_t(channels) + size_t(c)] = acc[c];
        }
    }
    return out;
}

}  // namespace Engine
