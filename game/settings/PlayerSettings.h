#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/Event.h"

namespace Quorvel::Tobrivanto {

/// How much the game draws: Low for slow phones, High is the full picture.
enum class GraphicsQuality : int32_t { Low = 0, Medium = 1, High = 2 };

/// The player's settings besides sound and vibration: steering sensitivity, graphics
/// quality, the colour-blind palette and reduced motion. Each is kept in the preferences
/// store under its key, saved as it changes and read once the store is open; every change
/// raises `onChanged` so that what shows it is updated at once. Main thread.
class PlayerSettings {
public:
    static constexpr const char* KEY_STEERING = "Setting_Steering";
    static constexpr const char* KEY_QUALITY = "Setting_Quality";
    static constexpr const char* KEY_COLOR_BLIND = "Setting_ColorBlind";
    static constexpr const char* KEY_REDUCED_MOTION = "Setting_ReducedMotion";
    static constexpr float kMinSteering = 0.5f;
    static constexpr float kMaxSteering = 2.f;

    /// Factor on how far a drag (or a key, or the stick) moves the hero; 1 by default.
    static float SteeringSensitivity();
    /// Clamped into 0.5..2; a value that is not a number counts as 1.
    static void SetSteeringSensitivity(float factor);

    /// The quality the game draws with: the player's pick, else the one the first frames'
    /// measured time chose (`ChooseQuality`), else High.
    static GraphicsQuality Quality();
    /// The player's pick, saved.
    static void SetQuality(GraphicsQuality quality);
    /// Whether the player picked a quality (otherwise the game measures).
    static bool QualityPicked();
    /// The default level for the mean frame time (ms) of the first frames: over 28 ms Low,
    /// over 18 ms Medium, else High. Not saved: every start in a window measures again.
    static GraphicsQuality QualityForFrameTime(double meanFrameMs);
    static void SetMeasuredQuality(GraphicsQuality quality);

    static bool ColorBlind();
    static void SetColorBlind(bool on);
    static bool ReducedMotion();
    static void SetReducedMotion(bool on);

    /// Reads the saved settings now (the boot calls it once the preferences are open) and
    /// raises `onChanged`.
    static void Load();
    static Engine::Event<>& onChanged();

    static const char* QualityName(GraphicsQuality quality);

    /// What a level draws: the 3D pass's share of the screen size, the farthest the camera
    /// sees, blob shadows, and the shares of particles and trail time.
    struct QualityLevel {
        float renderScale;
        float viewDistance;  // infinity: the scene's own far plane
        bool blobShadows;
        float particles;
        float trails;
    };
    static QualityLevel LevelOf(GraphicsQuality quality);

    /// Forgets what was read, so the next access reads the store again (a test's new launch).
    static void ResetForTests();
};

}  // namespace Quorvel::Tobrivanto
