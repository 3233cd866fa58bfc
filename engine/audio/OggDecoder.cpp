/*
 * Turns an Ogg Vorbis stream held in memory into interleaved float samples. The input is checked
 * first for size, format, channel count and rate, then decoded chunk by chunk into one growing
 * buffer. Any fault leaves through `Fail`, which throws, so a caller gets either a filled buffer
 * or a `ContentError`.
 */
#include "engine/audio/OggDecoder.h"

#include <climits>
#include <memory>

#include "engine/core/ContentError.h"

// The decoder's implementation lives in this file only. It is third-party C code built as
// C++, so its warnings are not ours to fix.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#ifndef __clang__
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb_vorbis.h>
#pragma GCC diagnostic pop

namespace Engine {

namespace {

// Lets `unique_ptr` close the decoder on every way out of `Decode`, including the throws.
struct VorbisCloser {
    void operator()(stb_vorbis* v) const { stb_vorbis_close(v); }
};

[[noreturn]] void Fail(const std::string& file, const std::string& message) {
    throw ContentError(file, "", "", message);
}

}  // namespace

PcmBuffer OggDecoder::Decode(std::string_view bytes, const std::string& file) {
    // The decoder takes the length as an `int`, so a larger size would not survive the cast below.
    if (bytes.size() > size_t(INT_MAX)) {
        Fail(file, "file too large");
    }
    int error = 0;
    std::unique_ptr<stb_vorbis, VorbisCloser> v(stb_vorbis_open_memory(
        reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()), &error, nullptr));
    if (!v) {
        Fail(file, "not an Ogg Vorbis stream (decoder error " + std::to_string(error) + ")");
    }
    const stb_vorbis_info info = stb_vorbis_get_info(v.get());
    if (info.channels != 1 && info.channels != 2) {
        Fail(file, "only mono and stereo clips are supported, this one has " +
                       std::to_string(info.channels) + " channels");
    }
    if (info.sample_rate < 1000 || info.sample_rate > 384000) {
        Fail(file, "unsupported sample rate " + std::to_string(info.sample_rate));
    }
    PcmBuffer out;
    out.channels = info.channels;
    out.frequency = int(info.sample_rate);
    const size_t maxFrames = size_t(kMaxSeconds * double(info.sample_rate));
    const size_t declared = stb_vorbis_stream_length_in_samples(v.get());
    // The declared length comes from the stream itself, so it only sizes the reservation, and no
    // further than the cap: at 48000 Hz, 600 s gives 28,800,000 frames.
    out.samples.reserve(std::min(declared, maxFrames) * size_t(info.channels));
    constexpr int kChunkFrames = 4096;
    float chunk[kChunkFrames * 2];
    for (;;) {
        // The size argument counts floats, but the result counts frames: a full stereo chunk asks
        // for 8192 floats and returns at most 4096.
        const int got = stb_vorbis_get_samples_float_interleaved(v.get(), info.channels, chunk,
                                                                 kChunkFrames * info.channels);
        if (got <= 0) {
            break;
        }
        out.samples.insert(out.samples.end(), chunk, chunk + size_t(got) * size_t(info.channels));
        // Tested after each append, so the buffer exceeds the cap by at most one chunk before the
        // throw.
        if (out.frames() > maxFrames) {
            Fail(file, "stream longer than " + std::to_string(int(kMaxSeconds)) + " seconds");
        }
    }
    if (out.samples.empty()) {
        Fail(file, "stream holds no audio");
    }
    return out;
}

}  // namespace Engine
