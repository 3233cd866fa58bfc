/*
 * Averages valid frame times until the 90th, 30 skipped and 60 summed, fixes the level; after
 * that, further frames are ignored.
 */
#include "game/settings/QualityProbe.h"

#include <cmath>

namespace Quorvel::Tobrivanto {

bool QualityProbe::Add(double frameMs) {
    if (mChosen || !std::isfinite(frameMs) || frameMs < 0.0) {
        return false;
    }
    if (++mSeen <= kSkip) {
        return false;
    }
    mSum += frameMs;
    if (++mSamples < kSamples) {
        return false;
    }
    mChosen = PlayerSettings::QualityForFrameTime(meanMs());
    return true;
}

}  // namespace Quorvel::Tobrivanto
