/*
 * Turns the bytes of a RIFF WAVE file into interleaved float samples, and float samples back into
 * 16-bit PCM bytes. Decoding first walks the chunks, noting the format fields and where the sample
 * data lies, then validates them and converts last, so 'fmt ' and 'data' may come in either order.
 * Encoding builds a 44-byte header followed by the samples, and saving to a path writes that same
 * string.
 */
#include "engine/audio/WavCodec.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>

#include "engine/core/ContentError.h"

namespace Engine {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

uint16_t ReadU16(const unsigned char* p) {
    return uint16_t(p[0] | (p[1] << 8));
}
uint32_t ReadU32(const unsigned char* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void PutU16(std::string& s, uint16_t v) {
    s.push_back(char(v & 0xFF));
    s.push_back(char(v >> 8));
}
void PutU32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        s.push_back(char((v >> (8 * i)) & 0xFF));
    }
}

// Converts one sample; `p` must have `bits / 8` readable bytes. Integer samples are divided by the
// size of their most negative value, so 16-bit -32768 gives exactly -1 and 32767 gives about
// 0.99997.
float SampleAt(const unsigned char* p, uint16_t format, int bits) {
    if (format == kFormatFloat) {
        float f;
        std::memcpy(&f, p, sizeof f);
        // A clamp alone would let a NaN through, so non-finite samples become silence first.
        return std::isfinite(f) ? std::clamp(f, -1.f, 1.f) : 0.f;
    }
    switch (bits) {
        case 8:
            // 8-bit data is unsigned with silence at 128: byte 0 gives -1 and 255 gives about
            // 0.992.
            return (float(p[0]) - 128.f) / 128.f;
        case 16:
            return float(int16_t(ReadU16(p))) / 32768.f;
        case 24: {
            // The three bytes go into the top of the word so that their sign bit lands in bit 31,
            // and the shift back down extends it: FF FF FF becomes 0xFFFFFF00, then -1.
            const int32_t v =
                int32_t((uint32_t(p[0]) << 8) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 24)) >>
                8;
            return float(v) / 8388608.f;
        }
        default:
            return float(double(int32_t(ReadU32(p))) / 2147483648.0);
    }
}

[[noreturn]] void Fail(const std::string& file, const std::string& message) {
    throw ContentError(file, "", "", message);
}

}  // namespace

PcmBuffer WavCodec::Decode(std::string_view bytes, const std::string& file) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    // The length test comes first, so the comparisons stay inside the buffer. The RIFF size at
    // offset 4 is not consulted.
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
        Fail(file, "not a RIFF WAVE file");
    }
    uint16_t format = 0;
    int channels = 0;
    int frequency = 0;
    int bits = 0;
    bool haveFormat = false;
    const unsigned char* pcm = nullptr;
    size_t pcmSize = 0;
    // Chunks are walked by their declared sizes, every one checked against the bytes that
    // are really there.
    size_t at = 12;
    // A tail shorter than a chunk header ends the walk. This condition also keeps `size - bodyAt`
    // from wrapping below zero.
    while (at + 8 <= size) {
        const unsigned char* chunk = data + at;
        const uint32_t chunkSize = ReadU32(chunk + 4);
        const size_t bodyAt = at + 8;
        const size_t available = size - bodyAt;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // The last field read below ends at byte 16. Unlike sample data, a cut-off format
            // chunk is an error.
            if (chunkSize < 16 || chunkSize > available) {
                Fail(file, "broken 'fmt ' chunk");
            }
            const unsigned char* f = data + bodyAt;
            format = ReadU16(f);
            channels = ReadU16(f + 2);
            frequency = int(ReadU32(f + 4));
            bits = ReadU16(f + 14);
            if (format == kFormatExtensible) {
                if (chunkSize < 40) {
                    Fail(file, "broken extensible 'fmt ' chunk");
                }
                format = ReadU16(f + 24);  // the first two bytes of the sub-format GUID
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            pcm = data + bodyAt;
            pcmSize = std::min<size_t>(chunkSize, available);  // a truncated file keeps what it has
        }
        // Nothing can follow a chunk that claims to run past the end, so the walk stops with what
        // it has found.
        if (chunkSize > available) {
            break;
        }
        // Chunks are padded to an even length: a 5-byte body starting at 20 puts the next header
        // at 26.
        at = bodyAt + chunkSize + (chunkSize & 1u);
    }
    if (!haveFormat) {
        Fail(file, "no 'fmt ' chunk");
    }
    // An empty 'data' chunk still sets the pointer, so it decodes to a buffer with no frames
    // instead of failing here.
    if (pcm == nullptr) {
        Fail(file, "no 'data' chunk");
    }
    // This also refuses zero channels, which would make the frame size below a zero divisor.
    if (channels != 1 && channels != 2) {
        Fail(file, "only mono and stereo clips are supported, this one has " +
                       std::to_string(channels) + " channels");
    }
    if (frequency < 1000 || frequency > 384000) {
        Fail(file, "unsupported sample rate " + std::to_string(frequency));
    }
    const bool pcmOk =
        format == kFormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool floatOk = format == kFormatFloat && bits == 32;
    if (!pcmOk && !floatOk) {
        Fail(file, "unsupported sample format " + std::to_string(format) + " with " +
                       std::to_string(bits) + " bits");
    }
    const size_t bytesPerSample = size_t(bits / 8);
    const size_t frameBytes = bytesPerSample * size_t(channels);
    // The division drops an incomplete last frame: 10 bytes of 16-bit stereo, at 4 bytes a frame,
    // give 2 frames.
    const size_t frames = pcmSize / frameBytes;
    PcmBuffer out;
    out.channels = channels;
    out.frequency = frequency;
    out.samples.resize(frames * size_t(channels));
    for (size_t i = 0; i < out.samples.size(); ++i) {
        out.samples[i] = SampleAt(pcm + i * bytesPerSample, format, bits);
    }
    return out;
}

// `channels` must be at least 1, since the frame limit divides by it. With zero frames the sample
// pointer is never read, so it may be null and the result is a bare header.
std::string WavCodec::Encode16(const float* interleaved, size_t frames, int channels,
                               int frequency) {
    // A RIFF file cannot describe more than 4 GiB; a longer capture keeps its start.
    frames = std::min<size_t>(frames, (0xFFFFFFFFu - 36u) / (2u * size_t(channels)));
    const size_t count = frames * size_t(channels);
    const uint32_t dataBytes = uint32_t(count * 2);
    std::string s;
    s.reserve(44 + dataBytes);
    s += "RIFF";
    // The RIFF size leaves out its own 8 leading bytes, so it is 36 bytes of remaining header plus
    // the data.
    PutU32(s, 36 + dataBytes);
    s += "WAVEfmt ";
    PutU32(s, 16);
    PutU16(s, kFormatPcm);
    PutU16(s, uint16_t(channels));
    PutU32(s, uint32_t(frequency));
    // Bytes per second: 44100 Hz stereo gives 176400, with 4 bytes per frame in the next field.
    PutU32(s, uint32_t(frequency * channels * 2));
    PutU16(s, uint16_t(channels * 2));
    PutU16(s, 16);
    s += "data";
    PutU32(s, dataBytes);
    for (size_t i = 0; i < count; ++i) {
        const float v = std::isfinite(interleaved[i]) ? std::clamp(interleaved[i], -1.f, 1.f) : 0.f;
        // Scaling by 32767 keeps +1 within 16 bits; -1 becomes -32767, and 0.5 rounds to 16384.
        PutU16(s, uint16_t(int16_t(std::lround(v * 32767.f))));
    }
    return s;
}

bool WavCodec::WriteFile(const std::string& path, const float* interleaved, size_t frames,
                         int channels, int frequency) {
    const std::string bytes = Encode16(interleaved, frames, channels, frequency);
    // If the open fails, the write does nothing and the stream stays failed, so the final test
    // reports it.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace Engine
