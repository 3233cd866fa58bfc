/*
 * Keeps the settings in one State in memory, filled from the preferences on the first access that
 * finds the store open. The setters of saved values open the store, compare with the present value
 * and save. When what is in effect changes, the engine is updated first and the event raised
 * after, so listeners find the engine already set.
 */
#include "game/settings/PlayerSettings.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "Quorvel.SoundAndCamera/CameraManager.h"
#include "engine/anim/EffectBudget.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "game/settings/ColorBlindPalette.h"

namespace Quorvel::Tobrivanto {

namespace {

struct State {
    bool loaded = false;
    float steering = 1.f;
    // Empty means no pick. It is kept apart from the measured level so that a later measurement
    // cannot overwrite the player's choice.
    std::optional<GraphicsQuality> picked;
    GraphicsQuality measured = GraphicsQuality::High;
    bool colorBlind = false;
    bool reducedMotion = false;
};

State& S() {
    static State state;
    return state;
}

float ClampSteering(float f) {
    // Tested first because std::clamp would pass a NaN through. Infinity also becomes 1, while a
    // finite 3 becomes 2.
    if (!std::isfinite(f)) {
        return 1.f;
    }
    return std::clamp(f, PlayerSettings::kMinSteering, PlayerSettings::kMaxSteering);
}

// Read once the store is open; before that the defaults hold and nothing is written.
State& Read() {
    State& s = S();
    if (!s.loaded && Engine::PlayerPrefs::IsOpen()) {
        s.loaded = true;
        s.steering =
            ClampSteering(Engine::PlayerPrefs::GetFloat(PlayerSettings::KEY_STEERING, 1.f));
        const int32_t q = Engine::PlayerPrefs::GetInt(PlayerSettings::KEY_QUALITY, -1);
        // The default of -1 and any number outside the enum count as no pick: 2 gives High, 3
        // gives an empty pick.
        s.picked = q >= 0 && q <= 2 ? std::optional(GraphicsQuality(q)) : std::nullopt;
        s.colorBlind = Engine::PlayerPrefs::GetInt(PlayerSettings::KEY_COLOR_BLIND, 0) != 0;
        s.reducedMotion = Engine::PlayerPrefs::GetInt(PlayerSettings::KEY_REDUCED_MOTION, 0) != 0;
    }
    return s;
}

// A change opens the store first, so that the saved values it leaves are read before it.
State& ReadForWrite() {
    Engine::PlayerPrefs::Store();
    return Read();
}

void SaveInt(const char* key, int32_t value) {
    Engine::PlayerPrefs::SetInt(key, value);
    Engine::PlayerPrefs::Save();
}

// What the engine takes from the settings is set here, at every change.
void ApplyToEngine() {
    // Takes S() rather than Read(), so that ResetForTests can apply the defaults without the store
    // being read again at once.
    const State& s = S();
    Common::CameraManager::SetShakeScale(s.reducedMotion ? 0.f : 1.f);
    const PlayerSettings::QualityLevel level =
        PlayerSettings::LevelOf(s.picked.value_or(s.measured));
    Engine::Camera::SetRenderScale(level.renderScale);
    Engine::Camera::SetViewDistanceLimit(level.viewDistance);
    Engine::BlobShadow::SetDrawn(level.blobShadows);
    Engine::EffectBudget::SetParticleShare(level.particles);
    Engine::EffectBudget::SetTrailShare(level.trails);
    ColorBlindPalette::Apply(s.colorBlind);
}

void Changed() {
    ApplyToEngine();
    PlayerSettings::onChanged().RaiseSafely("PlayerSettings.onChanged");
}

}  // namespace

float PlayerSettings::SteeringSensitivity() {
    return Read().steering;
}

void PlayerSettings::SetSteeringSensitivity(float factor) {
    State& s = ReadForWrite();
    factor = ClampSteering(factor);
    // The clamped value is compared: at 2, a request for 3 is no change, so nothing is saved or
    // raised.
    if (factor == s.steering) {
        return;
    }
    s.steering = factor;
    Engine::PlayerPrefs::SetFloat(KEY_STEERING, factor);
    Engine::PlayerPrefs::Save();
    Changed();
}

GraphicsQuality PlayerSettings::Quality() {
    const State& s = Read();
    return s.picked.value_or(s.measured);
}

bool PlayerSettings::QualityPicked() {
    return Read().picked.has_value();
}

void PlayerSettings::SetQuality(GraphicsQuality quality) {
    State& s = ReadForWrite();
    // Taken before the pick is overwritten. Picking Medium when Medium was measured is still
    // saved, and later measurements no longer count, but nothing is raised because the drawing
    // stays the same.
    const GraphicsQuality before = Quality();
    s.picked = quality;
    SaveInt(KEY_QUALITY, int32_t(quality));
    if (before != quality) {
        Changed();
    }
}

GraphicsQuality PlayerSettings::QualityForFrameTime(double meanFrameMs) {
    // Both limits are exclusive: exactly 28 ms is Medium and exactly 18 ms is High. A steady 60
    // frames a second (16.7 ms) gives High, 30 (33.3 ms) gives Low.
    if (meanFrameMs > 28.0) {
        return GraphicsQuality::Low;
    }
    if (meanFrameMs > 18.0) {
        return GraphicsQuality::Medium;
    }
    return GraphicsQuality::High;
}

void PlayerSettings::SetMeasuredQuality(GraphicsQuality quality) {
    // Read() suffices, as nothing is saved here and the store need not be opened. With a pick in
    // place the measured level is stored, but Quality() stays the same and no change is raised.
    State& s = Read();
    const GraphicsQuality before = Quality();
    s.measured = quality;
    if (Quality() != before) {
        Changed();
    }
}

bool PlayerSettings::ColorBlind() {
    return Read().colorBlind;
}

void PlayerSettings::SetColorBlind(bool on) {
    State& s = ReadForWrite();
    if (s.colorBlind == on) {
        return;
    }
    s.colorBlind = on;
    SaveInt(KEY_COLOR_BLIND, on ? 1 : 0);
    Changed();
}

bool PlayerSettings::ReducedMotion() {
    return Read().reducedMotion;
}

void PlayerSettings::SetReducedMotion(bool on) {
    State& s = ReadForWrite();
    if (s.reducedMotion == on) {
        return;
    }
    s.reducedMotion = on;
    SaveInt(KEY_REDUCED_MOTION, on ? 1 : 0);
    Changed();
}

void PlayerSettings::Load() {
    Engine::PlayerPrefs::Store();
    // Clearing the flag forces a fresh read even if an earlier access already loaded the values.
    // The measured level is not in the store and survives.
    S().loaded = false;
    Read();
    Changed();
}

Engine::Event<>& PlayerSettings::onChanged() {
    // Never destroyed: listeners in other statics may still leave it at exit.
    static auto* event = new Engine::Event<>();
    return *event;
}

PlayerSettings::QualityLevel PlayerSettings::LevelOf(GraphicsQuality quality) {
    constexpr float kAll = std::numeric_limits<float>::infinity();
    switch (quality) {
        case GraphicsQuality::Low:
            return {0.5f, 150.f, false, 0.3f, 0.f};
        case GraphicsQuality::Medium:
            return {0.75f, 250.f, true, 0.6f, 0.6f};
        // Also takes any value outside the enum, which therefore draws the full picture.
        default:
            return {1.f, kAll, true, 1.f, 1.f};
    }
}

const char* PlayerSettings::QualityName(GraphicsQuality quality) {
    switch (quality) {
        case GraphicsQuality::Low:
            return "Low";
        case GraphicsQuality::Medium:
            return "Medium";
        default:
            return "High";
    }
}

void PlayerSettings::ResetForTests() {
    // Drops the measured level too. The engine gets the defaults, but onChanged is not raised.
    S() = State{};
    ApplyToEngine();
}

}  // namespace Quorvel::Tobrivanto
