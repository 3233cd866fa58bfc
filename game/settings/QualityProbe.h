#pragma once

#include <optional>

#include "game/settings/PlayerSettings.h"

namespace Quorvel::Tobrivanto {

/// Picks the default graphics quality from how long the first frames take: the first
/// `kSkip` frames (loading, first uploads) are left out, the mean of the next `kSamples`
/// chooses (`PlayerSettings::QualityForFrameTime`).
class QualityProbe {
public:
    static constexpr int kSkip = 30;
    static constexpr int kSamples = 60;

    /// Counts one frame's time in milliseconds; true on the frame the level is chosen.
    bool Add(double frameMs);
    std::optional<GraphicsQuality> chosen() const { return mChosen; }
    double meanMs() const { return mSamples > 0 ? mSum / double(mSamples) : 0.0; }

private:
    int mSeen = 0;
    int mSamples = 0;
    double mSum = 0.0;
    std::optional<GraphicsQuality> mChosen;
};

}  // namespace Quorvel::Tobrivanto
