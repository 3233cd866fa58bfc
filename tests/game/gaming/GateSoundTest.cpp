// What a gate sounds like: the effects a played gate asks the sound manager for, the sound
// setting silencing them, and `tobrivanto --audio-out` writing what the mixer rendered.

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/core/Time.h"
#include "engine/prefs/PrefsStore.h"
#include "game/gaming/GameController.h"
#include "game/sound/SoundManager.h"
#include "tests/game/gaming/GatePlayer.h"
#include "tests/support/RunCommand.h"
#include "tests/support/SoundLog.h"

namespace {

using Quorvel::Tobrivanto::SoundManager;
using Quorvel::Tobrivanto::Gaming::GameController;

using TestSupport::SoundLog;
using Played = SoundLog::Played;

// `decodedAtStart`, when given, gets the clips decoded so far once the run has started.
GatePlay::GatePlayer::Outcome PlayGate(TestSupport::GameHarness& game, int32_t gate,
                                       uint64_t* decodedAtStart = nullptr) {
    game.Seconds(0.5);
    GatePlay::GatePlayer player(game);
    player.Start(gate);
    if (decodedAtStart != nullptr) {
        *decodedAtStart = Engine::AudioClip::DecodeCount();
    }
    const GatePlay::GatePlayer::Outcome out = player.PlayToEnd(90.0);
    // The win is played once the hero has braked to a stop past the goal.
    game.Seconds(3.0);
    return out;
}

// The gate that teaches freeing followers: gold, followers, volleys and the goal in one run.
// Every clip was decoded ahead, by the time the run has started, so none of the run's frames
// decodes one.
TEST(GateSoundTest, AWonGateSoundsItsPickUpsFollowersVolleysAndTheWin) {
    TestSupport::GameHarness game;
    ASSERT_TRUE(game.booted());
    SoundLog log;
    uint64_t decodedAtStart = 0;
    const GatePlay::GatePlayer::Outcome out = PlayGate(game, 5, &decodedAtStart);
    ASSERT_TRUE(out.won) << out.blockedBy;
    EXPECT_GE(decodedAtStart, 20u);
    EXPECT_EQ(Engine::AudioClip::DecodeCount(), decodedAtStart);
    ASSERT_GT(out.gold, 0);
    ASSERT_GE(out.followers, 1);

    for (const char* sfx : {"shoot", "pickup_gold", "retinue_join", "creature_die", "win"}) {
        const std::vector<Played> got = log.Of(sfx);
        ASSERT_FALSE(got.empty()) << sfx;
        EXPECT_EQ(got.front().folder, SoundManager::AUDIO_CLIP_PATH) << sfx;
        EXPECT_GT(got.front().id, 0) << sfx;
    }
    const std::vector<Played> cheer = log.Of("cheer");
    ASSERT_EQ(cheer.size(), 1u);
    EXPECT_EQ(cheer[0].folder, SoundManager::VOICE_CLIP_PATH);
    EXPECT_EQ(log.Of("win").size(), 1u);
    EXPECT_TRUE(log.Of("lose").empty());
    EXPECT_TRUE(log.Of("oh_no").empty());
    // A burst of pick-ups sounds once: no two of the same effect closer than the burst gap.
    for (const char* sfx : {"pickup_gold", "retinue_join"}) {
        const std::vector<Played> got = log.Of(sfx);
        for (size_t i = 1; i < got.size(); ++i) {
            EXPECT_GE(got[i].at - got[i - 1].at, SoundManager::BURST_GAP - 1e-6) << sfx << " " << i;
        }
    }
}

TEST(GateSoundTest, WithTheSoundSwitchedOffNoEffectOrVoiceStarts) {
    TestSupport::GameHarness game;
    ASSERT_TRUE(game.booted());
    SoundManager::instance().SetVolumeSound(0.f);
    SoundLog log;
    const GatePlay::GatePlayer::Outcome out = PlayGate(game, 5);
    ASSERT_TRUE(out.won) << out.blockedBy;
    ASSERT_FALSE(log.Of("shoot").empty());
    ASSERT_FALSE(log.Of("cheer").empty());
    for (const Played& p : log.played) {
        if (p.folder != SoundManager::BACKGROUND_PATH) {
            EXPECT_EQ(p.id, -1) << p.folder << p.sfx;
        }
    }
}

// --- `--audio-out` end to end ---

int RunGame(const std::string& args, std::string& output) {
    TestSupport::CommandResult r =
        TestSupport::RunCommand(std::string(TOBRIVANTO_EXE) + " " + args);
    output += r.output;
    return r.exitCode;
}

struct Wav {
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    std::vector<int16_t> samples;  // interleaved
};

uint32_t U32(const char* p) {
    return uint32_t(uint8_t(p[0])) | uint32_t(uint8_t(p[1])) << 8 | uint32_t(uint8_t(p[2])) << 16 |
           uint32_t(uint8_t(p[3])) << 24;
}
uint16_t U16(const char* p) {
    return uint16_t(uint8_t(p[0]) | uint8_t(p[1]) << 8);
}

// Reads a RIFF WAVE file chunk by chunk; false when it is not one or has no "fmt " and "data".
bool ReadWav(const std::string& path, Wav& wav, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        error = "not a RIFF WAVE file";
        return false;
    }
    if (U32(bytes.data() + 4) != bytes.size() - 8) {
        error = "RIFF size " + std::to_string(U32(bytes.data() + 4)) + " for a file of " +
                std::to_string(bytes.size());
        return false;
    }
    bool fmt = false, data = false;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        const uint32_t size = U32(bytes.data() + at + 4);
        const char* body = bytes.data() + at + 8;
        if (at + 8 + size > bytes.size()) {
            error = "chunk '" + id + "' runs past the end";
            return false;
        }
        if (id == "fmt " && size >= 16) {
            wav.format = U16(body);
            wav.channels = U16(body + 2);
            wav.rate = U32(body + 4);
            wav.bits = U16(body + 14);
            fmt = true;
        } else if (id == "data") {
            wav.samples.resize(size / 2);
            std::memcpy(wav.samples.data(), body, wav.samples.size() * 2);
            data = true;
        }
        at += 8 + size + (size & 1);
    }
    if (!fmt || !data) {
        error = "no fmt or data chunk";
    }
    return fmt && data;
}

// RMS of both channels over each window of `seconds`.
std::vector<double> WindowRms(const Wav& wav, double seconds) {
    const size_t frames = wav.samples.size() / 2;
    const size_t window = size_t(seconds * wav.rate);
    std::vector<double> out;
    for (size_t start = 0; start + window <= frames; start += window) {
        double sum = 0.0;
        for (size_t i = start * 2; i < (start + window) * 2; ++i) {
            sum += double(wav.samples[i]) * wav.samples[i];
        }
        out.push_back(std::sqrt(sum / double(window * 2)));
    }
    return out;
}

// Runs gate 1 headless for `seconds` with the music off (so what is heard is the run's
// effects) and the effects on or off, and reads the WAV it wrote.
Wav RenderGateOne(double seconds, bool sound) {
    TestSupport::TempDataDir data;
    {
        auto prefs = Engine::PrefsStore::Open(data.dir() + "/" + Engine::PrefsStore::kFileName);
        prefs->SetFloat(SoundManager::KEY_MUSIC_VOLUME, 0.f);
        prefs->SetFloat(SoundManager::KEY_SOUND_VOLUME, sound ? 1.f : 0.f);
        EXPECT_TRUE(prefs->Save());
    }
    const std::string file = data.dir() + "/run.wav";
    std::string output;
    EXPECT_EQ(RunGame("--headless --gate 1 --seconds " + std::to_string(seconds) + " --audio-out " +
                          file + " --data-dir " + data.dir(),
                      output),
              0)
        << output;
    Wav wav;
    std::string error;
    EXPECT_TRUE(ReadWav(file, wav, error)) << error;
    return wav;
}

TEST(GateSoundTest, AudioOutWritesTheRunsEffectsAsSixteenBitStereoAtTheMixRate) {
    constexpr double kSeconds = 6.0;
    const Wav wav = RenderGateOne(kSeconds, true);
    EXPECT_EQ(wav.format, 1);  // PCM
    EXPECT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.bits, 16);
    EXPECT_EQ(wav.rate, 48000u);
    // Exactly the simulated time, give or take the last frame.
    const double rendered = double(wav.samples.size() / 2) / 48000.0;
    EXPECT_NEAR(rendered, kSeconds, 1.0 / 30.0);

    // With the music off, the run's volleys are what is heard: a gate's opening seconds
    // shoot at a steady cadence, so most tenths of a second of the last three carry sound.
    const std::vector<double> rms = WindowRms(wav, 0.1);
    ASSERT_GE(rms.size(), 55u);
    int loud = 0;
    double peak = 0.0;
    for (size_t i = rms.size() - 30; i < rms.size(); ++i) {
        loud += rms[i] > 30.0;
        peak = std::max(peak, rms[i]);
    }
    EXPECT_GE(loud, 15) << "peak window rms " << peak;
    EXPECT_GT(peak, 300.0);

    // The same run with the effects switched off is silent: the energy above is the effects'.
    const Wav muted = RenderGateOne(kSeconds, false);
    EXPECT_NEAR(double(muted.samples.size() / 2) / 48000.0, kSeconds, 1.0 / 30.0);
    int nonZero = 0;
    for (int16_t s : muted.samples) {
        nonZero += s != 0;
    }
    EXPECT_EQ(nonZero, 0);
}

}  // namespace
