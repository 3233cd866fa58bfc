/*
 * Checks the way of a sound from file bytes to a playable clip: decoding, error reports, writing,
 * resampling, cached loading and loading ahead on a worker. Most input is built in memory by small
 * helpers that put WAV files together byte by byte, so a test can bend a single field. Decoding
 * with a rate of 0 keeps the file's own rate, while loading through Resources converts to the
 * output rate. The resource cache outlives a single test, so tests that depend on its state clear
 * it first. The last tests read the game's real sounds instead of temporary ones.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioPreloader.h"
#include "engine/audio/AudioSettings.h"
#include "engine/audio/Resampler.h"
#include "engine/audio/WavCodec.h"
#include "engine/audio/WavWriter.h"
#include "engine/core/ContentError.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "tests/engine/audio/AudioTestSupport.h"
#include "tests/support/TempAssets.h"

using namespace Engine;

namespace {

// Writes the low byte first, as WAV demands, whatever the byte order of the machine: 0x1234 in two
// bytes becomes 34 12. At most four bytes can be asked for, the width of the value.
void Put(std::string& s, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        s.push_back(char((v >> (8 * i)) & 0xFF));
    }
}

/// A WAV file with the given format and raw sample bytes.
std::string Wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits,
                const std::string& data, bool extensible = false) {
    std::string fmt;
    Put(fmt, extensible ? 0xFFFE : format, 2);
    Put(fmt, channels, 2);
    Put(fmt, rate, 4);
    // Bytes per second, then bytes per frame: 16-bit stereo at 22050 Hz gives 88200 and 4.
    Put(fmt, rate * channels * bits / 8, 4);
    Put(fmt, channels * bits / 8, 2);
    Put(fmt, bits, 2);
    // The extensible form puts a marker in the format field and moves the real code into the first
    // two bytes of a 16-byte identifier. The extension's 22 bytes are 2 for valid bits, 4 for the
    // channel mask and 16 for that identifier.
    if (extensible) {
        Put(fmt, 22, 2);
        Put(fmt, bits, 2);
        Put(fmt, 3, 4);
        Put(fmt, format, 2);
        // The length is passed because the bytes contain zeros, at which a plain literal would
        // end.
        fmt += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    }
    std::string s = "RIFF";
    // The RIFF size covers what follows it: the WAVE tag, then a chunk header of 8 bytes plus the
    // content for each of the three chunks. The pad byte counts here but not in the LIST chunk's
    // own size of 9.
    Put(s, uint32_t(4 + 8 + fmt.size() + 8 + 9 + 1 + 8 + data.size()), 4);
    s += "WAVE";
    s += "fmt ";
    Put(s, uint32_t(fmt.size()), 4);
    s += fmt;
    s += "LIST";  // an odd-sized chunk the reader must skip, with its pad byte
    Put(s, 9, 4);
    s += std::string("INFOabcde\0", 10);
    s += "data";
    Put(s, uint32_t(data.size()), 4);
    s += data;
    return s;
}

std::string Samples16(std::initializer_list<int16_t> v) {
    std::string s;
    for (int16_t x : v) {
        // The cast keeps the two's complement bits, so -32768 is written as 00 80.
        Put(s, uint16_t(x), 2);
    }
    return s;
}

/// The file without its last `n` bytes (a truncated download).
std::string Cut(std::string s, size_t n) {
    // The caller must not ask for more bytes than the string has, as the unsigned subtraction
    // would wrap.
    s.resize(s.size() - n);
    return s;
}

// One input file and what it must decode to. The expected values are interleaved by channel, and
// the name becomes part of the test's name, so it may hold only letters, digits and underscores.
struct FormatCase {
    const char* name;
    std::string bytes;
    int channels;
    std::vector<float> expected;
};

class WavFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(WavFormatTest, DecodesToFloats) {
    const FormatCase& c = GetParam();
    auto clip = AudioClip::Decode(c.bytes, "t.wav", 0);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->channels(), c.channels);
    EXPECT_EQ(clip->frequency(), 22050);
    // samples() counts frames, so it is multiplied by the channels to get the number of floats. A
    // mismatch ends the test here, before the loop can read past the data.
    ASSERT_EQ(clip->samples() * size_t(clip->channels()), c.expected.size());
    for (size_t i = 0; i < c.expected.size(); ++i) {
        EXPECT_NEAR(clip->data()[i], c.expected[i], 1e-4f) << c.name << " sample " << i;
    }
}

std::string Float32(std::initializer_list<float> v) {
    std::string s;
    for (float f : v) {
        uint32_t u;
        // Copies the bits of the float unchanged; a conversion would store its rounded value
        // instead.
        std::memcpy(&u, &f, 4);
        Put(s, u, 4);
    }
    return s;
}

// Integers are divided by half their range, and 8-bit data is unsigned around 128: 0xC0 gives (192
// - 128) / 128 = 0.5. The three-byte value 00 00 40 is 0x400000 of 0x800000, also 0.5. The
// truncated case has 5 of its 8 data bytes left, one whole stereo frame of 4, and the odd byte is
// dropped even though the header still promises 8.
INSTANTIATE_TEST_SUITE_P(
    Formats, WavFormatTest,
    ::testing::Values(
        FormatCase{
            "pcm8", Wav(1, 1, 22050, 8, std::string("\x80\xC0\x00", 3)), 1, {0.f, 0.5f, -1.f}},
        FormatCase{"pcm16_stereo",
                   Wav(1, 2, 22050, 16, Samples16({16384, -32768, 0, 32767})),
                   2,
                   {0.5f, -1.f, 0.f, 32767.f / 32768.f}},
        FormatCase{"pcm24",
                   Wav(1, 1, 22050, 24, std::string("\x00\x00\x40\x00\x00\xC0", 6)),
                   1,
                   {0.5f, -0.5f}},
        FormatCase{"pcm32", Wav(1, 1, 22050, 32, std::string("\x00\x00\x00\x40", 4)), 1, {0.5f}},
        FormatCase{"float32_clamped",
                   Wav(3, 1, 22050, 32, Float32({0.25f, 3.f, -0.75f})),
                   1,
                   {0.25f, 1.f, -0.75f}},
        FormatCase{"extensible_pcm16", Wav(1, 1, 22050, 16, Samples16({-16384}), true), 1, {-0.5f}},
        FormatCase{"truncated_data_keeps_whole_frames",
                   Cut(Wav(1, 2, 22050, 16, Samples16({16384, 16384, 100, 100})), 3),
                   2,
                   {0.5f, 0.5f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WavCodecTest, FaultsNameTheFileAndTheProblem) {
    // Each input is paired with a fragment its message must contain. Cutting at 36 bytes keeps the
    // 12-byte RIFF header and the 24-byte format chunk, so the data chunk is what is missing. The
    // last input has the right Ogg signature and therefore fails inside the Ogg decoder, not at
    // the choice of format.
    const std::pair<std::string, const char*> cases[] = {
        {"not audio at all", "neither a WAV nor an Ogg Vorbis file"},
        {std::string("RIFF\x04\x00\x00\x00WAVE", 12), "no 'fmt ' chunk"},
        {Wav(1, 3, 22050, 16, Samples16({1, 2, 3})), "3 channels"},
        {Wav(1, 1, 22050, 12, "ab"), "unsupported sample format"},
        {Wav(1, 1, 10, 16, "ab"), "unsupported sample rate"},
        {Wav(1, 1, 22050, 16, "ab").substr(0, 36), "no 'data' chunk"},
        {std::string("OggS") + std::string(60, '\x01'), "not an Ogg Vorbis stream"},
    };
    for (const auto& [bytes, message] : cases) {
        try {
            AudioClip::Decode(bytes, "Sound/Sfx/bad.wav", 0);
            // Reached if Decode did not throw. The failure is recorded without leaving the loop,
            // so the remaining inputs are still tried.
            ADD_FAILURE() << "no error for: " << message;
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file(), "Sound/Sfx/bad.wav");
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

TEST(WavCodecTest, WriterAndEncoderRoundTrip) {
    TestSupport::TempDataDir dir;
    const std::string path = dir.dir() + "/out.wav";
    const std::vector<float> frames = {0.f, 0.5f, -0.5f, 1.f, 2.f, -2.f};
    WavWriter w;
    ASSERT_TRUE(w.Open(path, 2, 48000));
    w.Write(frames.data(), 2);
    // Counts are in frames: the first call took two stereo frames, four floats, and this one
    // writes the third.
    w.Write(frames.data() + 4, 1);
    ASSERT_TRUE(w.Close());
    const auto bytes = FileSystem::ReadFile(path);
    ASSERT_TRUE(bytes);
    // Writing in pieces must give the same bytes as encoding in one go, header sizes included. The
    // file is read after Close for that reason.
    EXPECT_EQ(*bytes, WavCodec::Encode16(frames.data(), 3, 2, 48000));
    const PcmBuffer back = WavCodec::Decode(*bytes, path);
    ASSERT_EQ(back.samples.size(), frames.size());
    EXPECT_NEAR(back.samples[1], 0.5f, 1e-4f);
    EXPECT_NEAR(back.samples[4], 1.f, 1e-4f);  // clamped on the way out
    EXPECT_NEAR(back.samples[5], -1.f, 1e-4f);
}

TEST(ResamplerTest, KeepsPitchAndLevelAndLoopsWithoutASeam) {
    // 441 Hz at 22050 Hz: exactly 50 samples a period, 20 periods.
    PcmBuffer in;
    in.channels = 1;
    in.frequency = 22050;
    for (int i = 0; i < 1000; ++i) {
        in.samples.push_back(0.8f * float(std::sin(2.0 * std::numbers::pi * i / 50.0)));
    }
    const PcmBuffer out = Resampler::Resample(in, 48000);
    EXPECT_EQ(out.frequency, 48000);
    ASSERT_EQ(out.frames(), 2177u);  // round(1000 · 48000 / 22050)
    double worst = 0.0;
    for (size_t j = 0; j < out.frames(); ++j) {
        // The loop is stretched to fill a whole number of frames, so the step is 1000 / 2177 and
        // not 22050 / 48000. Frame 2177 would land exactly on input 1000, which is the start
        // again.
        const double t = double(j) * 1000.0 / 2177.0;  // input position of output frame j
        const double ideal = 0.8 * std::sin(2.0 * std::numbers::pi * t / 50.0);
        worst = std::max(worst, std::abs(out.samples[j] - ideal));
    }
    // Treated as periodic, the ends match the middle: no ringing at the seam.
    EXPECT_LT(worst, 0.01);
}

TEST(AudioClipTest, LoadsByResourcePathResampledToTheOutputRate) {
    TestSupport::TempAssets assets;
    std::string data;
    // A constant level for 0.1 s: resampling changes the count from 2205 to 4800 but must leave
    // the level at 8000 / 32768, about 0.244.
    for (int i = 0; i < 2205; ++i) {
        Put(data, uint16_t(int16_t(8000)), 2);
    }
    assets.Write("Sound/Sfx/tone.wav", Wav(1, 1, 22050, 16, data));
    // The RIFF and WAVE tags are in place, so this is taken for a WAV and fails for its content.
    // Through Resources that ends in a null clip and a logged error, not in an exception.
    assets.Write("Sound/Sfx/broken.wav", "RIFF....WAVEjunk");
    auto clip = Resources::Load<AudioClip>("Sound/Sfx/tone");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), "tone");
    EXPECT_EQ(clip->frequency(), AudioSettings::outputSampleRate());
    EXPECT_EQ(clip->sourceFrequency(), 22050);
    EXPECT_EQ(clip->samples(), 4800u);
    EXPECT_NEAR(clip->length(), 0.1f, 1e-6f);
    EXPECT_NEAR(clip->data()[2400], 8000.f / 32768.f, 1e-3f);
    EXPECT_FALSE(Resources::Load<AudioClip>("Sound/Sfx/missing"));
    EXPECT_FALSE(Resources::Load<AudioClip>("Sound/Sfx/broken"));
    EXPECT_TRUE(Log::CapturedContains("Sound/Sfx/broken.wav", LogLevel::Error));
}

// Clips decoded ahead on the worker are what Load gives afterwards, without decoding again;
// missing and broken files end as misses, the broken one logged as Load would.
TEST(AudioClipTest, PreloadedClipsAreCachedDecodedAndBrokenOnesLogged) {
    TestSupport::TempAssets assets;
    std::string data;
    for (int i = 0; i < 2205; ++i) {
        Put(data, uint16_t(int16_t(8000)), 2);
    }
    assets.Write("Sound/Ahead/tone.wav", Wav(1, 1, 22050, 16, data));
    assets.Write("Sound/AheadVoice/hi.wav", Wav(1, 2, 48000, 16, data));
    assets.Write("Sound/Ahead/broken.wav", "RIFF....WAVEjunk");
    assets.Write("Sound/Ahead/notes.txt", "not a clip");
    // A clip left in the cache by another test would not be decoded again and would upset the
    // count below.
    Resources::ClearCache();
    const std::vector<std::string> paths =
        AudioPreloader::ClipsIn({"Sound/Ahead/", "Sound/AheadVoice/"});
    // The paths come back sorted, without their extension, and the text file is left out.
    EXPECT_EQ(paths, (std::vector<std::string>{"Sound/Ahead/broken", "Sound/Ahead/tone",
                                               "Sound/AheadVoice/hi"}));
    // The counter runs on across tests, so only the difference from here means anything.
    const uint64_t before = AudioClip::DecodeCount();
    AudioPreloader preload;
    std::vector<std::string> batch = paths;
    batch.push_back("Sound/Ahead/missing");
    preload.Start(batch);
    preload.Finish();
    EXPECT_TRUE(preload.done());
    // Three files were there to decode, and the broken one counts as an attempt. The missing path
    // adds nothing.
    EXPECT_EQ(AudioClip::DecodeCount() - before, 3u);
    EXPECT_TRUE(Log::CapturedContains("Sound/Ahead/broken.wav", LogLevel::Error));

    auto tone = Resources::Load<AudioClip>("Sound/Ahead/tone");
    ASSERT_TRUE(tone);
    EXPECT_EQ(tone->name(), "tone");
    EXPECT_EQ(tone->frequency(), AudioSettings::outputSampleRate());
    EXPECT_EQ(tone->samples(), 4800u);
    auto hi = Resources::Load<AudioClip>("Sound/AheadVoice/hi");
    ASSERT_TRUE(hi);
    EXPECT_EQ(hi->channels(), 2);
    EXPECT_FALSE(Resources::Load<AudioClip>("Sound/Ahead/broken"));
    EXPECT_FALSE(Resources::Load<AudioClip>("Sound/Ahead/missing"));
    // The four loads above were answered from the cache, misses included: the broken file was not
    // tried a second time.
    EXPECT_EQ(AudioClip::DecodeCount() - before, 3u);

    // A clip already in the cache keeps its entry: a second batch does not replace it.
    preload.Start({"Sound/Ahead/tone"});
    preload.Finish();
    // Compares the pointers, so an equal but newly decoded clip would fail.
    EXPECT_EQ(Resources::Load<AudioClip>("Sound/Ahead/tone"), tone);
    // Dropping a preloader mid-batch waits for its worker and caches nothing.
    Resources::ClearCache();
    {
        AudioPreloader dropped;
        dropped.Start({"Sound/Ahead/tone"});
    }
    EXPECT_EQ(Resources::CachedCount(), 0u);
}

}  // namespace

namespace {

TEST(AudioContentTest, TheMusicDecodesFromOggAndLoopsWithoutASeam) {
    Resources::ClearCache();
    auto music = Resources::Load<AudioClip>("Sound/BGM/despacito_piano_listen");
    ASSERT_TRUE(music);
    EXPECT_EQ(music->sourceFrequency(), 22050);
    EXPECT_EQ(music->frequency(), 48000);
    EXPECT_NEAR(music->length(), 407040.0 / 22050.0, 1e-3);
    // The step from the last sample back to the first is an ordinary step of the music.
    const float* s = music->data();
    const size_t n = music->samples();
    std::vector<float> steps;
    for (size_t i = 1; i < n; ++i) {
        steps.push_back(std::abs(s[i] - s[i - 1]));
    }
    // Sorted, the steps give a scale for the wrap from the end to the start: it must be smaller
    // than the step nine tenths of the way up. A click at the seam would rank among the largest.
    std::sort(steps.begin(), steps.end());
    EXPECT_LT(std::abs(s[0] - s[n - 1]), steps[steps.size() * 9 / 10]);
}

TEST(AudioContentTest, TheEffectsTheGameNamesExist) {
    // The length limits catch a file that exists but holds next to nothing, or one far too long
    // for a short effect.
    for (const char* path :
         {"Sound/Sfx/shoot", "Sound/Sfx/normal_hit", "Sound/Sfx/rigidbody_hit"}) {
        auto clip = Resources::Load<AudioClip>(path);
        ASSERT_TRUE(clip) << path;
        EXPECT_GT(clip->length(), 0.05f) << path;
        EXPECT_LT(clip->length(), 1.f) << path;
    }
}

}  // namespace
