// The mixer's master stage on a busy mix of the game's own sounds: peaks turned down below
// full scale instead of clipped, loudness kept, quiet passages untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/MasterLimiter.h"
#include "engine/audio/OggDecoder.h"
#include "engine/audio/WavCodec.h"

using Engine::MasterLimiter;

namespace {

// The rate the game's sounds are made at (the mixer resamples them; here they are mixed as
// they are).
int g_rate = 0;

std::string Read(const std::string& path) {
    std::ifstream in(std::string(TOBRIVANTO_SOURCE_DIR) + "/assets/Sound/" + path,
                     std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A sound of the game as mono samples; every one shares the first one's rate.
std::vector<float> Mono(const std::string& path) {
    const std::string bytes = Read(path);
    const Engine::PcmBuffer pcm = path.ends_with(".ogg") ? Engine::OggDecoder::Decode(bytes, path)
                                                         : Engine::WavCodec::Decode(bytes, path);
    if (g_rate == 0) {
        g_rate = pcm.frequency;
    }
    EXPECT_EQ(pcm.frequency, g_rate) << path;
    std::vector<float> out(pcm.frames());
    for (size_t i = 0; i < out.size(); ++i) {
        float sum = 0.f;
        for (int c = 0; c < pcm.channels; ++c) {
            sum += pcm.samples[i * size_t(pcm.channels) + size_t(c)];
        }
        out[i] = sum / float(pcm.channels);
    }
    return out;
}

void Add(std::vector<float>& mix, const std::vector<float>& sound, double at, float gain = 1.f) {
    const auto start = size_t(at * g_rate);
    for (size_t i = 0; i < sound.size() && start + i < mix.size() / 2; ++i) {
        mix[2 * (start + i)] += sound[i] * gain;
        mix[2 * (start + i) + 1] += sound[i] * gain;
    }
}

double Rms(const std::vector<float>& s) {
    double sum = 0.0;
    for (const float v : s) {
        sum += double(v) * v;
    }
    return std::sqrt(sum / double(s.size()));
}

// Four seconds of a run at its loudest: the music, a volley every quarter second, blocks hit
// every tenth, coins, creatures and two bombs; the first half second is the music alone.
std::vector<float> BusyMix() {
    // The game's music track, whatever it is called.
    std::string track;
    for (const auto& entry : std::filesystem::directory_iterator(
             std::string(TOBRIVANTO_SOURCE_DIR) + "/assets/Sound/BGM")) {
        if (entry.path().extension() == ".ogg") {
            track = "BGM/" + entry.path().filename().string();
        }
    }
    EXPECT_FALSE(track.empty());
    const std::vector<float> music = track.empty() ? std::vector<float>() : Mono(track);
    std::vector<float> mix(size_t(4 * g_rate) * 2, 0.f);
    Add(mix, music, 0.0);
    const std::vector<float> shoot = Mono("Sfx/shoot.wav"), hit = Mono("Sfx/normal_hit.wav"),
                             coin = Mono("Sfx/pickup_gold.wav"),
                             creature = Mono("Sfx/creature_hit.wav"),
                             bomb = Mono("Sfx/explosion.wav");
    for (double t = 0.5; t < 4.0; t += 0.25) {
        Add(mix, shoot, t);
    }
    for (double t = 0.55; t < 4.0; t += 0.2) {
        Add(mix, hit, t + 0.013 * std::sin(t * 7.0));
    }
    for (double t = 0.8; t < 4.0; t += 0.6) {
        Add(mix, coin, t);
        Add(mix, creature, t + 0.35);
    }
    Add(mix, bomb, 1.5);
    Add(mix, bomb, 3.0);
    return mix;
}

TEST(MasterLimiterTest, ABusyMixStaysBelowFullScaleAtTheLoudnessAClampGave) {
    const std::vector<float> mix = BusyMix();
    // What a clamp at full scale made of it: flattened peaks.
    std::vector<float> clamped(mix);
    int flattened = 0;
    for (float& v : clamped) {
        flattened += std::abs(v) >= 1.f;
        v = std::clamp(v, -1.f, 1.f);
    }
    ASSERT_GT(flattened, 200) << "the mix is not busy enough to clip";

    // Through the limiter, in blocks of the mixer's odd sizes.
    std::vector<float> limited(mix);
    MasterLimiter limiter(g_rate);
    for (size_t at = 0, n = 1; at < limited.size() / 2; at += n, n = n * 7 % 509 + 1) {
        limiter.Process(&limited[2 * at], std::min(n, limited.size() / 2 - at));
    }
    float peak = 0.f;
    int full = 0;
    for (const float v : limited) {
        peak = std::max(peak, std::abs(v));
        full += std::abs(v) >= 32767.f / 32768.f;
    }
    EXPECT_EQ(full, 0);
    EXPECT_LE(peak, MasterLimiter::kCeiling + 1e-6f);
    EXPECT_GT(peak, MasterLimiter::kCeiling * 0.95f) << "loud moments reach the ceiling";
    const double loss = 20.0 * std::log10(Rms(limited) / Rms(clamped));
    std::cout << flattened << " of " << mix.size() << " samples flattened by a clamp; limited "
              << loss << " dB from it, peak " << peak << "\n";
    EXPECT_GT(loss, -1.0) << "dB";
    EXPECT_LT(loss, 0.1) << "dB";

    // The music alone passes untouched, only delayed.
    const size_t lag = limiter.latencyFrames();
    EXPECT_LE(lag, size_t(0.003 * g_rate));
    for (size_t i = 0; i < size_t(0.45 * g_rate) * 2; ++i) {
        ASSERT_EQ(limited[i + 2 * lag], mix[i]) << "sample " << i;
    }
}

// A sudden peak is turned down ahead of time: the gain glides there over the look-ahead
// window and back up over the release, never in a step that would click.
TEST(MasterLimiterTest, TheGainGlidesDownAheadOfAPeakAndRecoversSlowly) {
    constexpr int kRate = 48000;
    MasterLimiter limiter(kRate);
    const size_t lag = limiter.latencyFrames();
    std::vector<float> gains;
    for (int i = 0; i < kRate / 2; ++i) {
        float frame[2] = {i == 1000 ? 2.f : 0.25f, i == 1000 ? -2.f : 0.25f};
        limiter.Process(frame, 1);
        gains.push_back(limiter.gain());
        if (i == int(1000 + lag)) {
            EXPECT_NEAR(frame[0], MasterLimiter::kCeiling, 1e-5f);  // the peak, limited
            EXPECT_NEAR(frame[1], -MasterLimiter::kCeiling, 1e-5f);
        }
    }
    float step = 0.f;
    for (size_t i = 1; i < gains.size(); ++i) {
        step = std::max(step, std::abs(gains[i] - gains[i - 1]));
    }
    const float depth = 1.f - MasterLimiter::kCeiling / 2.f;
    EXPECT_LE(step, depth / float(lag) * 1.01f);
    EXPECT_FLOAT_EQ(gains[999], 1.f);
    // Half way back 60 ms after the peak, all the way back before the half second ends.
    EXPECT_LT(gains[size_t(1000 + lag + 0.06 * kRate)], 0.85f);
    EXPECT_GT(gains.back(), 0.995f);
}

}  // namespace
