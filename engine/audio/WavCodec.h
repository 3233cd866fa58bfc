#pragma once

#include <string>
#include <string_view>

#include "engine/audio/PcmBuffer.h"

namespace Engine {

/// RIFF WAVE reading and writing.
class WavCodec {
public:
    /// Decodes PCM (8-bit unsigned, 16, 24 or 32-bit signed) or 32-bit float data, mono or
    /// stereo. A fault throws `ContentError` naming `file`.
    static PcmBuffer Decode(std::string_view bytes, const std::string& file);
    /// 16-bit PCM bytes of `frames` interleaved frames; samples are clamped to -1..1.
    static std::string Encode16(const float* interleaved, size_t frames, int channels,
                                int frequency);
    /// Writes `Encode16` to a path given by the user (a command-line file); false on failure.
    static bool WriteFile(const std::string& path, const float* interleaved, size_t frames,
                          int channels, int frequency);
};

}  // namespace Engine
