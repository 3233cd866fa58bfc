/*
 * Steps a tile through a list of colours, one for each bullet that hits it. A hit advances the
 * index, shows the hit colour and registers a timer; when the timer fires, OnTimerColour applies
 * the colour at the current index. With reduced motion that colour is applied at once. Pending
 * timer ids are kept so that OnDestroy can cancel them.
 */
#include "game/gaming/ColorOnCollision.h"

#include "Quorvel.Utils/Timer.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/configs/GameLayers.h"
#include "game/settings/ColorBlindPalette.h"
#include "game/settings/PlayerSettings.h"

namespace Quorvel::Tobrivanto::Gaming {

ColorOnCollision::ColorOnCollision() : mOnTimer(this, &ColorOnCollision::OnTimer) {}

void ColorOnCollision::OnEnable() {
    // Minus one means no hit yet, so the first hit after enabling takes colour 0.
    mIndex = -1;
}

void ColorOnCollision::OnDestroy() {
    // The timers hold this component's callback; none may fire once it is gone.
    for (uint64_t id : mPendingTimers) {
        Utils::Timer::Unregister(id);
    }
    mPendingTimers.clear();
    mMat.reset();
}

void ColorOnCollision::OnCollisionEnter(const Engine::Collision& collision) {
    if (collision.collider == nullptr ||
        collision.collider->gameObject()->layer() != GameLayers::Bullet || m_Colors.empty()) {
        return;
    }
    // With three colours the index runs 0, 1, 2 and back to 0.
    mIndex = mIndex + 1 >= int32_t(m_Colors.size()) ? 0 : mIndex + 1;
    // With reduced motion the tile takes its next colour without the flash between.
    if (PlayerSettings::ReducedMotion()) {
        OnTimerColour();
        return;
    }
    if (Engine::Material* mat = Mat()) {
        mat->SetColor(m_ColorProperty, m_ColorHitted);
    }
    if (const uint64_t id = Utils::Timer::Register(m_HittedDuration, mOnTimer); id != 0) {
        mPendingTimers.push_back(id);
    }
}

void ColorOnCollision::OnTimer() {
    // Every flash lasts as long, so they end in the order they began.
    if (!mPendingTimers.empty()) {
        mPendingTimers.erase(mPendingTimers.begin());
    }
    OnTimerColour();
}

void ColorOnCollision::OnTimerColour() {
    Engine::Material* mat = Mat();
    // The index is read when the timer fires, so after two quick hits both timers apply the second
    // hit's colour. The lower bound matters when the component was enabled again while a timer was
    // pending, which puts the index back to -1.
    if (mat != nullptr && mIndex >= 0 && mIndex < int32_t(m_Colors.size())) {
        mat->SetColor(m_ColorProperty, ColorBlindPalette::TileColor(m_Colors[size_t(mIndex)],
                                                                    PlayerSettings::ColorBlind()));
    }
}

// Fetched on first use and then kept; while there is no renderer the result is null and the next
// call tries again.
Engine::Material* ColorOnCollision::Mat() {
    if (!mMat) {
        if (Engine::Renderer* renderer = m_Renderer.Get()) {
            mMat = renderer->material();
        }
    }
    return mMat.get();
}

}  // namespace Quorvel::Tobrivanto::Gaming
