// The game's effects and voice lines: additive, FM and subtractive recipes with envelopes.
#include "tools/synth/Sounds.h"

#include <algorithm>

namespace Tobrivanto::Synth {

namespace {

/// Renders `seconds` of `sample(t, i)`.
template <class F>
Buffer Render(double seconds, F&& sample) {
    Buffer b(Frames(seconds));
    for (size_t i = 0; i < b.size(); ++i) {
        b[i] = float(sample(double(i) / kRate, i));
    }
    return b;
}

Buffer Finish(Buffer b, float peak, double fadeOut = 0.01) {
    Edges(b, fadeOut);
    Normalize(b, peak);
    return b;
}

// A bullet leaving the gun: an FM blip falling fast, soft enough to repeat all run long.
Buffer Shoot() {
    Osc car, mod;
    Noise noise(11);
    Svf hp;
    return Finish(Render(0.13,
                         [&](double t, size_t) {
                             const double f = ExpSweep(1500.0, 380.0, t / 0.1);
                             const double index = 2.4 * Decay(t, 0.04);
                             const double body = car.SinePm(f, index * mod.Sine(f * 1.5));
                             const double click = hp.High(noise.Next(), 3000.0) * Decay(t, 0.004);
                             return (body * Decay(t, 0.035) + 0.4 * click) * Attack(t, 0.002);
                         }),
                  0.5f);
}

// A bullet striking a block: a short woody knock over a falling thump.
Buffer NormalHit() {
    Osc thump;
    Noise noise(23);
    Svf low, knock;
    return Finish(Render(0.18,
                         [&](double t, size_t) {
                             const double n = noise.Next();
                             const double body =
                                 thump.Sine(ExpSweep(190.0, 70.0, t / 0.12)) * Decay(t, 0.05);
                             const double dust = low.Low(float(n), 2400.0) * Decay(t, 0.018);
                             const double wood = knock.Band(float(n), 950.0, 5.0) * Decay(t, 0.03);
                             return (body + 0.6 * dust + 1.6 * wood) * Attack(t, 0.001);
                         }),
                  0.8f);
}

// A bullet ringing off the goal's frame: an inharmonic FM clang.
Buffer RigidbodyHit() {
    Osc c1, m1, c2;
    Noise noise(37);
    Svf hp;
    return Finish(Render(0.5,
                         [&](double t, size_t) {
                             const double bell =
                                 c1.SinePm(620.0, 4.0 * Decay(t, 0.07) * m1.Sine(620.0 * 1.41));
                             const double over = c2.Sine(1573.0) * Decay(t, 0.06);
                             const double tick = hp.High(noise.Next(), 4000.0) * Decay(t, 0.003);
                             return (bell * Decay(t, 0.16) + 0.4 * over + 0.5 * tick) *
                                    Attack(t, 0.0008);
                         }),
                  0.75f, 0.05);
}

// Gold: the classic two-note coin, B5 then E6, on a soft square.
Buffer PickupGold() {
    Osc sq;
    return Finish(Render(0.3,
                         [&](double t, size_t) {
                             const bool second = t >= 0.065;
                             const double f = second ? MidiToHz(88) : MidiToHz(83);
                             const double local = second ? t - 0.065 : t;
                             const double env = second ? Decay(local, 0.09) : 0.9;
                             return sq.Square(f, 0.3) * env * 0.5 * Attack(local, 0.002);
                         }),
                  0.55f, 0.03);
}

// An item: a round rising bloop.
Buffer PickupItem() {
    Osc car, mod;
    return Finish(Render(0.28,
                         [&](double t, size_t) {
                             const double f = ExpSweep(380.0, 950.0, t / 0.16);
                             return car.SinePm(f, 0.8 * Decay(t, 0.1) * mod.Sine(f * 2.0)) *
                                    Decay(t, 0.11) * Attack(t, 0.004);
                         }),
                  0.6f, 0.04);
}

// A skill: a rising arpeggio of triangles with a short echo.
Buffer PickupSkill() {
    const int notes[] = {84, 88, 91, 96};
    Buffer b;
    for (int k = 0; k < 4; ++k) {
        Osc tri;
        const double f = MidiToHz(notes[k]);
        MixInto(b,
                Render(0.22,
                       [&](double t, size_t) {
                           return tri.Triangle(f) * Decay(t, 0.07) * Attack(t, 0.003);
                       }),
                Frames(0.06 * k));
    }
    Echo(b, 0.11, 0.35, 2);
    return Finish(b, 0.55f, 0.05);
}

// A buff: a shimmering chirp of detuned partials with a tremolo.
Buffer PickupBuff() {
    Osc p[4];
    const double ratios[] = {1.0, 1.5, 2.01, 2.99};
    return Finish(Render(0.6,
                         [&](double t, size_t) {
                             const double base = ExpSweep(700.0, 1400.0, t / 0.45);
                             double s = 0.0;
                             for (int k = 0; k < 4; ++k) {
                                 s += p[k].Sine(base * ratios[k]) / (1.0 + k);
                             }
                             const double trem = 0.75 + 0.25 * std::sin(2.0 * kPi * 18.0 * t);
                             return s * trem * Decay(t, 0.2) * Attack(t, 0.02);
                         }),
                  0.5f, 0.08);
}

// A creature hurt by a bullet: a squishy thud.
Buffer CreatureHit() {
    Osc body;
    Noise noise(41);
    Svf formant;
    return Finish(Render(0.16,
                         [&](double t, size_t) {
                             const double thud =
                                 body.Sine(ExpSweep(320.0, 110.0, t / 0.1)) * Decay(t, 0.045);
                             const double squish =
                                 formant.Band(noise.Next(), ExpSweep(700.0, 350.0, t / 0.1), 3.0) *
                                 Decay(t, 0.04);
                             return (thud + 1.8 * squish) * Attack(t, 0.0015);
                         }),
                  0.75f);
}

// A creature's death: a falling, wobbling growl and a puff.
Buffer CreatureDie() {
    Osc saw;
    Noise noise(53);
    Svf low, puff;
    return Finish(Render(0.65,
                         [&](double t, size_t) {
                             const double vib = 1.0 + 0.04 * std::sin(2.0 * kPi * 11.0 * t);
                             const double f = ExpSweep(420.0, 85.0, t / 0.55) * vib;
                             const double tone =
                                 low.Low(saw.Saw(f), ExpSweep(3200.0, 300.0, t / 0.55), 1.2);
                             const double air = puff.Low(noise.Next(), 1200.0) * Decay(t, 0.08);
                             return (tone * Decay(t, 0.25) + 0.5 * air) * Attack(t, 0.004);
                         }),
                  0.7f, 0.08);
}

// A bomb: a noise roar closing down, a sub thump and crackles.
Buffer Explosion() {
    Osc sub;
    Noise noise(67), crackle(71);
    Svf roar;
    return Finish(Render(1.3,
                         [&](double t, size_t) {
                             const double cutoff = ExpSweep(4500.0, 180.0, t / 1.0);
                             const double r = roar.Low(noise.Next(), cutoff, 0.9) * Decay(t, 0.32);
                             const double boom =
                                 sub.Sine(ExpSweep(70.0, 32.0, t / 0.5)) * Decay(t, 0.22);
                             const double c = crackle.Uniform() > 0.994 && t < 0.45
                                                  ? crackle.Next() * Decay(t, 0.15)
                                                  : 0.0;
                             return (1.4 * r + 1.1 * boom + 0.8 * c) * Attack(t, 0.003);
                         }),
                  0.9f, 0.2);
}

// A button: a tiny dry tick.
Buffer UiClick() {
    Osc a, b;
    return Finish(Render(0.06,
                         [&](double t, size_t) {
                             return (a.Sine(1850.0) + 0.4 * b.Sine(3700.0)) * Decay(t, 0.009) *
                                    Attack(t, 0.0005);
                         }),
                  0.5f, 0.01);
}

// The lottery wheel passing a slot: a shorter, lower tick.
Buffer LotteryTick() {
    Osc a;
    Noise noise(79);
    Svf hp;
    return Finish(Render(0.04,
                         [&](double t, size_t) {
                             return (a.Sine(1200.0) + 0.5 * hp.High(noise.Next(), 5000.0)) *
                                    Decay(t, 0.006);
                         }),
                  0.45f, 0.005);
}

/// A brass-like FM note: carrier and modulator at the same frequency, the index following
/// the envelope so the tone brightens as it swells.
Buffer Brass(double hz, double seconds, double vibratoFrom) {
    Osc car, mod;
    return Render(seconds + 0.25, [&](double t, size_t) {
        const double env = Attack(t, 0.03) * (t < seconds ? 1.0 - 0.25 * t / seconds
                                                          : 0.75 * Decay(t - seconds, 0.07));
        const double vib =
            t > vibratoFrom ? 1.0 + 0.006 * std::sin(2.0 * kPi * 5.5 * (t - vibratoFrom)) : 1.0;
        return car.SinePm(hz * vib, 2.2 * env * mod.Sine(hz * vib)) * env;
    });
}

// Winning: a rising major fanfare on to a held chord.
Buffer Win() {
    Buffer b;
    const int run[] = {72, 76, 79};
    for (int k = 0; k < 3; ++k) {
        MixInto(b, Brass(MidiToHz(run[k]), 0.14, 1.0), Frames(0.13 * k), 0.8f);
    }
    for (int note : {72, 76, 79, 84}) {
        MixInto(b, Brass(MidiToHz(note), 1.05, 0.35), Frames(0.42), 0.55f);
    }
    return Finish(b, 0.8f, 0.15);
}

// Losing: a sagging chromatic fall, the last note wobbling out.
Buffer Lose() {
    Buffer b;
    const int fall[] = {67, 66, 65, 64};
    for (int k = 0; k < 4; ++k) {
        const bool last = k == 3;
        Osc saw;
        Svf low;
        const double f = MidiToHz(fall[k]);
        const double len = last ? 0.8 : 0.22;
        MixInto(b,
                Render(len + 0.15,
                       [&](double t, size_t) {
                           const double vib = last ? 1.0 + 0.025 * std::sin(2.0 * kPi * 6.0 * t) *
                                                               std::min(1.0, t * 3.0)
                                                   : 1.0;
                           const double env =
                               Attack(t, 0.02) * (t < len ? 1.0 : Decay(t - len, 0.05));
                           const double wah = last ? ExpSweep(2200.0, 500.0, t / len) : 1800.0;
                           return low.Low(saw.Saw(f * vib), wah, 1.5) * env;
                       }),
                Frames(0.25 * k), 0.7f);
    }
    return Finish(b, 0.75f, 0.1);
}

// The energy bar full, the sprint ready: a rising whoosh with a tone on top.
Buffer EnergyFull() {
    Osc tone;
    Noise noise(83);
    Svf band;
    return Finish(Render(0.55,
                         [&](double t, size_t) {
                             const double f = ExpSweep(400.0, 4200.0, t / 0.45);
                             const double whoosh = band.Band(noise.Next(), f, 4.0);
                             const double env =
                                 Attack(t, 0.25) * (t > 0.4 ? Decay(t - 0.4, 0.05) : 1.0);
                             return (1.5 * whoosh + 0.3 * tone.Sine(f * 0.25)) * env;
                         }),
                  0.6f, 0.05);
}

/// A struck bell: a few inharmonic partials decaying at their own rates.
Buffer Bell(double hz, double seconds) {
    Osc p[4];
    const double ratios[] = {1.0, 2.76, 5.4, 8.93};
    const double taus[] = {0.5, 0.25, 0.12, 0.06};
    return Render(seconds, [&](double t, size_t) {
        double s = 0.0;
        for (int k = 0; k < 4; ++k) {
            s += p[k].Sine(hz * ratios[k]) * Decay(t, taus[k] * seconds) / (1.0 + k);
        }
        return s * Attack(t, 0.002);
    });
}

// Brought back to life: a chime arpeggio going up.
Buffer Revive() {
    Buffer b;
    const int notes[] = {79, 83, 86, 91};
    for (int k = 0; k < 4; ++k) {
        MixInto(b, Bell(MidiToHz(notes[k]), 0.6), Frames(0.09 * k), 0.7f);
    }
    return Finish(b, 0.65f, 0.1);
}

// Something newly unlocked: two bell strokes, a fourth apart.
Buffer Unlock() {
    Buffer b;
    MixInto(b, Bell(MidiToHz(81), 1.0), 0);
    MixInto(b, Bell(MidiToHz(86), 1.0), Frames(0.16));
    return Finish(b, 0.65f, 0.15);
}

// A reward paid out: a shower of coin blips at scattered pitches.
Buffer Reward() {
    Buffer b;
    Noise pick(97);
    for (int k = 0; k < 9; ++k) {
        Osc sq;
        const double f = MidiToHz(84 + std::floor(pick.Uniform() * 12.0));
        MixInto(b,
                Render(0.12,
                       [&](double t, size_t) {
                           return sq.Square(f, 0.25) * Decay(t, 0.04) * Attack(t, 0.002);
                       }),
                Frames(0.07 * k + 0.02 * pick.Uniform()), 0.5f);
    }
    return Finish(b, 0.55f, 0.05);
}

// A follower joining the queue: a quick upward pop.
Buffer RetinueJoin() {
    Osc s;
    return Finish(Render(0.12,
                         [&](double t, size_t) {
                             return s.Sine(ExpSweep(520.0, 1300.0, t / 0.06)) * Decay(t, 0.035) *
                                    Attack(t, 0.001);
                         }),
                  0.6f, 0.02);
}

/// A sung vowel: a sawtooth at `f0(t)` through three formant band-passes moving from
/// `from` to `to` (F1, F2, F3 in hertz).
Buffer Vowel(double seconds, double f0From, double f0To, const double (&from)[3],
             const double (&to)[3], uint32_t seed) {
    Osc glottis;
    Noise breath(seed);
    Svf f[3];
    const double gains[] = {1.0, 0.6, 0.3};
    return Render(seconds, [&](double t, size_t) {
        const double u = t / seconds;
        const double vib = 1.0 + 0.01 * std::sin(2.0 * kPi * 5.0 * t);
        const double src = glottis.Saw(ExpSweep(f0From, f0To, u) * vib) + 0.15 * breath.Next();
        double s = 0.0;
        for (int k = 0; k < 3; ++k) {
            s += gains[k] * f[k].Band(float(src), from[k] + (to[k] - from[k]) * u, 9.0);
        }
        const double env = Attack(t, 0.04) * (u > 0.75 ? (1.0 - u) / 0.25 : 1.0);
        return s * env;
    });
}

// A cheer: "hey!" rising.
Buffer VoiceCheer() {
    const double e[3] = {530.0, 1840.0, 2480.0};
    const double i[3] = {300.0, 2250.0, 2950.0};
    return Finish(Vowel(0.55, 210.0, 330.0, e, i, 101), 0.7f, 0.05);
}

// A groan: "oh no" falling.
Buffer VoiceOhNo() {
    const double o[3] = {570.0, 840.0, 2410.0};
    const double u[3] = {440.0, 1020.0, 2240.0};
    Buffer b = Vowel(0.45, 260.0, 230.0, o, o, 103);
    MixInto(b, Vowel(0.55, 240.0, 160.0, u, o, 107), Frames(0.5));
    return Finish(b, 0.7f, 0.05);
}

}  // namespace

std::vector<SoundRecipe> AllEffects() {
    return {
        {"Sound/Sfx/shoot", Shoot},
        {"Sound/Sfx/normal_hit", NormalHit},
        {"Sound/Sfx/rigidbody_hit", RigidbodyHit},
        {"Sound/Sfx/pickup_gold", PickupGold},
        {"Sound/Sfx/pickup_item", PickupItem},
        {"Sound/Sfx/pickup_skill", PickupSkill},
        {"Sound/Sfx/pickup_buff", PickupBuff},
        {"Sound/Sfx/creature_hit", CreatureHit},
        {"Sound/Sfx/creature_die", CreatureDie},
        {"Sound/Sfx/explosion", Explosion},
        {"Sound/Sfx/ui_click", UiClick},
        {"Sound/Sfx/lottery_tick", LotteryTick},
        {"Sound/Sfx/win", Win},
        {"Sound/Sfx/lose", Lose},
        {"Sound/Sfx/energy_full", EnergyFull},
        {"Sound/Sfx/revive", Revive},
        {"Sound/Sfx/unlock", Unlock},
        {"Sound/Sfx/reward", Reward},
        {"Sound/Sfx/retinue_join", RetinueJoin},
        {"Sound/Voice/cheer", VoiceCheer},
        {"Sound/Voice/oh_no", VoiceOhNo},
    };
}

}  // namespace Tobrivanto::Synth
