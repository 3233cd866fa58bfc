#pragma once

#include <cstdint>

namespace Engine {

/// The frame's clocks, written by the runtime and read by everyone (main thread).
/// Seconds throughout. Inside a fixed step `deltaTime()` is the fixed step, as a game expects.
class Time {
public:
    static float timeScale();
    /// Scales game time; 0 stops fixed steps and game-time waits. Negative values become 0.
    static void SetTimeScale(float scale);
    static float deltaTime();
    static float unscaledDeltaTime();
    /// The fixed step in game time (0.02 s by default).
    static float fixedDeltaTime();
    /// The real time one fixed step stands for: fixedDeltaTime / timeScale.
    static float fixedUnscaledDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    /// Game time since start (scaled), at the start of the current frame or fixed step.
    static double time();
    static double unscaledTime();
    /// Game time of the current or last fixed step.
    static double fixedTime();
    /// Wall-clock seconds since the runtime started, read from the injectable wall clock.
    static double realtimeSinceStartup();
    static int64_t frameCount();
    static bool inFixedTimeStep();
    /// The cap on one frame's real delta.
    static float maximumDeltaTime();

    /// Runtime use: sets every value for a frame or a fixed step.
    struct State {
        float timeScale = 1.f;
        float deltaTime = 0.f;
        float unscaledDeltaTime = 0.f;
        float fixedDeltaTime = 0.02f;
        float maximumDeltaTime = 0.3333333f;
        double time = 0.0;
        double unscaledTime = 0.0;
        double fixedTime = 0.0;
        int64_t frameCount = 0;
        bool inFixedTimeStep = false;
        double startWallClock = 0.0;
    };
    static State& state();
};

}  // namespace Engine
