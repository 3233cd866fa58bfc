#pragma once

#include <limits>

namespace Quorvel::Common {

/// One camera shake, as `CameraManager::EarthQuake` takes it.
struct EarthQuakeData {
    /// Jumps between the steps' end points instead of easing between them.
    bool hard = false;
    /// Seconds; rounded up to a whole number of half periods.
    float duration = 0.f;
    /// Back-and-forth cycles per second.
    float frequency = 0.f;
    /// Radians; not-a-number picks a random start direction and turns at random.
    float direction = std::numeric_limits<float>::quiet_NaN();
    /// Size of a step in hundredths of the smaller screen side.
    float amplitude = 0.f;

    /// Amplitude 10, random direction.
    static EarthQuakeData EarthQuakeStrong(bool hard, float duration, float frequency) {
        return {hard, duration, frequency, std::numeric_limits<float>::quiet_NaN(), 10.f};
    }
    /// Amplitude 7, random direction.
    static EarthQuakeData EarthQuakeMedium(bool hard, float duration, float frequency) {
        return {hard, duration, frequency, std::numeric_limits<float>::quiet_NaN(), 7.f};
    }
    /// Amplitude 4, random direction.
    static EarthQuakeData EarthQuakeWeak(bool hard, float duration, float frequency) {
        return {hard, duration, frequency, std::numeric_limits<float>::quiet_NaN(), 4.f};
    }
};

}  // namespace Quorvel::Common
