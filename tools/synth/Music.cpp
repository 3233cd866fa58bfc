// "despacito_piano_listen": an original eight-bar piano piece in A minor at 104 beats a
// minute (Am F C G | Am F G E), a broken-chord left hand under a right-hand tune. The notes
// are laid on a loop whose length is a whole number of sixteenths, and every note's tail
// (and the room's) wraps round from the end into the start, so the loop has no seam.
#include <algorithm>

#include "tools/synth/Sounds.h"

namespace Tobrivanto::Synth {

namespace {

constexpr size_t kSixteenth = 3180;  // frames: 104.0 beats a minute at 22.05 kHz
constexpr int kBars = 8;
constexpr size_t kLoopFrames = kSixteenth * 16 * kBars;

struct Note {
    int pitch;   // MIDI note number; < 0 is a rest
    int length;  // sixteenths
};

/// A piano-like tone: inharmonic partials (stiff strings), brighter when struck harder,
/// with the two-stage decay of a struck string, a felt-hammer thump and the damper
/// closing when the key is let go after `held` seconds.
Buffer Piano(double hz, double held, double velocity, uint32_t seed) {
    const double inharmonicity = 0.00025;
    const double tau = 1.8 * std::sqrt(261.6 / hz);
    const double release = 0.09;
    const double total = held + 6.0 * release;
    Buffer b(Frames(total), 0.f);
    Noise noise(seed);
    for (int n = 1; n <= 12; ++n) {
        const double f = n * hz * std::sqrt(1.0 + inharmonicity * n * n);
        if (f > 0.42 * kRate) {
            break;
        }
        const double amp =
            std::pow(double(n), -1.25) * std::exp(-(n - 1) * (0.42 - 0.25 * velocity));
        const double tauN = tau / (1.0 + 0.45 * (n - 1));
        Osc osc(noise.Uniform());
        for (size_t i = 0; i < b.size(); ++i) {
            const double t = double(i) / kRate;
            double env = 0.7 * Decay(t, 0.28 * tauN) + 0.3 * Decay(t, 1.6 * tauN);
            if (t > held) {
                env *= Decay(t - held, release);
            }
            b[i] += float(amp * env * osc.Sine(f));
        }
    }
    Svf felt;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / kRate;
        const double thump = felt.Low(noise.Next(), std::min(4.0 * hz, 3000.0)) * Decay(t, 0.012);
        b[i] = float((b[i] + 0.35 * thump) * Attack(t, 0.0025) * velocity);
    }
    return b;
}

struct Chord {
    int root;   // MIDI, the lowest bass note
    int third;  // semitones above the root
};

}  // namespace

Buffer MakeMusic() {
    const Chord chords[kBars] = {{45, 3}, {41, 4}, {48, 4}, {43, 4},
                                 {45, 3}, {41, 4}, {43, 4}, {40, 4}};
    // Left hand, eighth notes: root, fifth, octave, tenth, twelfth, octave, tenth, fifth.
    const int pattern[8][2] = {{0, 0}, {7, 0}, {12, 0}, {12, 1}, {19, 0}, {12, 0}, {12, 1}, {7, 0}};
    const std::vector<Note> tune[kBars] = {
        {{76, 2}, {72, 2}, {69, 2}, {72, 2}, {76, 4}, {74, 2}, {72, 2}},
        {{69, 2}, {72, 2}, {77, 4}, {76, 2}, {74, 2}, {72, 4}},
        {{67, 2}, {72, 2}, {76, 2}, {79, 2}, {76, 4}, {74, 2}, {72, 2}},
        {{74, 4}, {71, 2}, {67, 2}, {71, 4}, {74, 4}},
        {{76, 2}, {81, 2}, {79, 2}, {76, 2}, {72, 4}, {76, 2}, {74, 2}},
        {{72, 2}, {69, 2}, {72, 2}, {77, 2}, {81, 4}, {79, 2}, {77, 2}},
        {{76, 2}, {74, 2}, {71, 2}, {74, 2}, {79, 4}, {77, 2}, {74, 2}},
        {{71, 4}, {68, 2}, {71, 2}, {76, 6}, {-1, 2}},
    };
    const double sixteenth = double(kSixteenth) / kRate;
    Buffer loop(kLoopFrames, 0.f);
    uint32_t seed = 1;
    for (int bar = 0; bar < kBars; ++bar) {
        const size_t barAt = size_t(bar) * 16 * kSixteenth;
        for (int e = 0; e < 8; ++e) {
            const int step = pattern[e][0] + (pattern[e][1] ? chords[bar].third : 0);
            const double velocity = e == 0 ? 0.62 : (e == 4 ? 0.52 : 0.42);
            const Buffer note =
                Piano(MidiToHz(chords[bar].root + step), 2.0 * sixteenth * 0.95, velocity, seed++);
            MixIntoLoop(loop, note, barAt + size_t(e) * 2 * kSixteenth, 0.55f);
        }
        size_t at = barAt;
        for (const Note& n : tune[bar]) {
            if (n.pitch >= 0) {
                const double velocity = n.length >= 4 ? 0.85 : 0.72;
                const Buffer note =
                    Piano(MidiToHz(n.pitch), n.length * sixteenth * 0.9, velocity, seed++);
                MixIntoLoop(loop, note, at, 1.f);
            }
            at += size_t(n.length) * kSixteenth;
        }
    }
    LoopReverb(loop, 0.22f);
    Normalize(loop, 0.7f);
    return loop;
}

}  // namespace Tobrivanto::Synth
