#include "engine/audio/MasterLimiter.h"

#include <algorithm>
#include <cmath>

namespace Engine {

MasterLimiter::MasterLimiter(int sampleRate)
    : m_window(std::max<size_t>(2, size_t(std::lround(kLookAheadSeconds * sampleRate)))),
      m_releaseCoef(float(1.0 - std::exp(-1.0 / (kReleaseSeconds * sampleRate)))),
      m_delay(2 * (m_window - 1), 0.f),
      m_minRing(m_window),
      m_boxRing(m_window, 1.f),
      m_boxSum(double(m_window)) {}

void MasterLimiter::Process(float* io, size_t frames) {
    const size_t w = m_window;
    for (size_t i = 0; i < frames; ++i) {
        float l = io[2 * i], r = io[2 * i + 1];
        if (!std::isfinite(l)) {
            l = 0.f;
        }
        if (!std::isfinite(r)) {
            r = 0.f;
        }
        // The gain this frame needs to stay under the ceiling.
        const float peak = std::max(std::abs(l), std::abs(r));
        const float wanted = peak > kCeiling ? kCeiling / peak : 1.f;

        // Its minimum over the last `w` frames: a peak holds the gain down for the whole
        // window it takes to reach the output.
        if (m_minCount > 0 && m_minRing[m_minFront].first + w <= m_frame) {
            m_minFront = (m_minFront + 1) % w;  // out of the window
            --m_minCount;
        }
        while (m_minCount > 0 && m_minRing[(m_minFront + m_minCount - 1) % w].second >= wanted) {
            --m_minCount;
        }
        m_minRing[(m_minFront + m_minCount) % w] = {m_frame, wanted};
        ++m_minCount;
        const float held = m_minRing[m_minFront].second;

        // Down at once, back up slowly; never above the held minimum.
        m_released = std::min(held, m_released + (1.f - m_released) * m_releaseCoef);

        // Averaged over the window, the gain falls in a straight line ahead of a peak and is at
        // or below what the peak needs by the time that peak comes out of the delay.
        m_boxSum += double(m_released) - double(m_boxRing[m_boxAt]);
        m_boxRing[m_boxAt] = m_released;
        m_boxAt = (m_boxAt + 1) % w;
        if (++m_sinceResum >= 65536) {
            // The running sum drifts with rounding; start it afresh now and then.
            m_boxSum = 0.0;
            for (const float g : m_boxRing) {
                m_boxSum += double(g);
            }
            m_sinceResum = 0;
        }
        const float gain = std::min(1.f, float(m_boxSum / double(w)));

        // The frame that entered `w - 1` frames ago goes out now.
        float* slot = &m_delay[2 * m_delayAt];
        const float outL = slot[0] * gain, outR = slot[1] * gain;
        slot[0] = l;
        slot[1] = r;
        m_delayAt = (m_delayAt + 1) % (w - 1);
        io[2 * i] = std::clamp(outL, -kCeiling, kCeiling);
        io[2 * i + 1] = std::clamp(outR, -kCeiling, kCeiling);
        m_lastGain = gain;
        ++m_frame;
    }
}

}  // namespace Engine
