#pragma once

#include <cstddef>
#include <vector>

namespace Engine {

/// Decoded audio: interleaved float samples in -1..1 (frame after frame, one sample per
/// channel in each frame).
struct PcmBuffer {
    int channels = 0;
    int frequency = 0;  // frames per second
    std::vector<float> samples;

    size_t frames() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }
};

}  // namespace Engine
