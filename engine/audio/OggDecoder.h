#pragma once

#include <string>
#include <string_view>

#include "engine/audio/PcmBuffer.h"

namespace Engine {

/// Ogg Vorbis decoding (stb_vorbis).
class OggDecoder {
public:
    /// Longest stream decoded, in seconds: a bound on what a broken or hostile file can make
    /// the decoder allocate.
    static constexpr double kMaxSeconds = 600.0;

    /// Decodes a whole mono or stereo stream. A fault throws `ContentError` naming `file`.
    static PcmBuffer Decode(std::string_view bytes, const std::string& file);
};

}  // namespace Engine
