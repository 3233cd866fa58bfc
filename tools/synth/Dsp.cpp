/*
 * Finishes rendered sound in place: sets its level, lays sounds over one another, softens their
 * ends and adds echo or a room. One-shot sounds may grow to hold what is added, while loops keep
 * their length and carry whatever runs past the end round to the start. Nothing is kept between
 * calls.
 */
#include "tools/synth/Dsp.h"

#include <algorithm>

namespace Tobrivanto::Synth {

void Normalize(Buffer& b, float peak) {
    float m = 0.f;
    for (float v : b) {
        m = std::max(m, std::abs(v));
    }
    // Silence is left as it is, which also avoids dividing by zero.
    if (m > 0.f) {
        for (float& v : b) {
            v *= peak / m;
        }
    }
}

void MixInto(Buffer& dst, const Buffer& src, size_t at, float gain) {
    if (dst.size() < at + src.size()) {
        dst.resize(at + src.size(), 0.f);
    }
    for (size_t i = 0; i < src.size(); ++i) {
        dst[at + i] += src[i] * gain;
    }
}

// `dst` must already have its full length, since positions wrap modulo its size: in a loop of 100
// frames, sample 15 mixed at 90 lands on 5.
void MixIntoLoop(Buffer& dst, const Buffer& src, size_t at, float gain) {
    for (size_t i = 0; i < src.size(); ++i) {
        dst[(at + i) % dst.size()] += src[i] * gain;
    }
}

void Edges(Buffer& b, double fadeOutSeconds) {
    const size_t in = std::min(b.size(), Frames(0.002));
    for (size_t i = 0; i < in; ++i) {
        b[i] *= float(i) / float(in);
    }
    const size_t out = std::min(b.size(), Frames(fadeOutSeconds));
    for (size_t i = 0; i < out; ++i) {
        b[b.size() - 1 - i] *= float(i) / float(out);
    }
}

void Echo(Buffer& b, double delay, float feedback, int repeats) {
    const size_t d = Frames(delay);
    // Repeats are mixed from this copy, so echoes aren't echoed again: feedback 0.5 gives levels
    // 0.5, 0.25, 0.125.
    const Buffer dry = b;
    float g = feedback;
    for (int r = 1; r <= repeats; ++r, g *= feedback) {
        MixInto(b, dry, d * size_t(r), g);
    }
}

namespace {

class Comb {
public:
    Comb(size_t length, float feedback, float damp)
        : m_buf(length, 0.f), m_fb(feedback), m_damp(damp) {}
    float Process(float x) {
        const float y = m_buf[m_at];
        // A low-pass in the feedback path makes high frequencies die away sooner. The feedback
        // must stay below 1 for the tail to fade.
        m_low = y * (1.f - m_damp) + m_low * m_damp;
        m_buf[m_at] = x + m_low * m_fb;
        m_at = (m_at + 1) % m_buf.size();
        return y;
    }

private:
    Buffer m_buf;
    float m_fb, m_damp;
    float m_low = 0.f;
    size_t m_at = 0;
};

// An impulse comes out as -1 at once, then as 1, 0.5, 0.25 after each further length, which
// thickens the combs' echoes.
class AllPass {
public:
    explicit AllPass(size_t length) : m_buf(length, 0.f) {}
    float Process(float x) {
        const float y = m_buf[m_at];
        m_buf[m_at] = x + y * 0.5f;
        m_at = (m_at + 1) % m_buf.size();
        return y - x;
    }

private:
    Buffer m_buf;
    size_t m_at = 0;
};

}  // namespace

void LoopReverb(Buffer& loop, float wet) {
    // Delay lengths (frames at 22.05 kHz) with no common factors, for a smooth tail.
    Comb combs[] = {{1116 / 2 + 1, 0.78f, 0.3f},
                    {1188 / 2 + 1, 0.78f, 0.3f},
                    {1277 / 2 + 1, 0.78f, 0.3f},
                    {1356 / 2 + 1, 0.78f, 0.3f}};
    AllPass passes[] = {AllPass(556 / 2 + 1), AllPass(441 / 2 + 1)};
    const Buffer dry = loop;
    // Three passes over the loop: the first two fill the delay lines with what the end of
    // the loop leaves behind, the third is kept.
    for (int pass = 0; pass < 3; ++pass) {
        for (size_t i = 0; i < dry.size(); ++i) {
            float s = 0.f;
            for (Comb& c : combs) {
                s += c.Process(dry[i]);
            }
            s *= 0.25f;
            for (AllPass& a : passes) {
                s = a.Process(s);
            }
            // The delay lines keep their contents between passes, so the first kept frame already
            // carries the loop's tail.
            if (pass == 2) {
                loop[i] = dry[i] + wet * s;
            }
        }
    }
}

}  // namespace Tobrivanto::Synth
