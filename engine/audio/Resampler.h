#pragma once

#include "engine/audio/PcmBuffer.h"

namespace Engine {

/// Sample-rate conversion with a windowed-sinc filter (16 zero crossings each side, cut off
/// below the lower of the two Nyquist frequencies).
class Resampler {
public:
    /// `in` at `toRate`. The signal is treated as periodic at its ends, so a clip made to loop
    /// still loops without a seam; the output holds round(frames · toRate / fromRate) frames.
    static PcmBuffer Resample(const PcmBuffer& in, int toRate);
};

}  // namespace Engine
