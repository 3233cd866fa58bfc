/*
 * Runs at most one full-screen advert at a time as a small state machine on the wall clock.
 * Initialize and PressClose only set flags for loading, and the next Tick turns them into events.
 * Both show calls go through Start, which records the kind, placement and start time; PressClose
 * ends the advert, called by the UI or by Tick when autoClose is on. The remaining time is not
 * stored but worked out from the start time on each call.
 */
#include "engine/platform/SimulatedAdvertService.h"

#include <algorithm>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"

namespace Engine {

SimulatedAdvertService::SimulatedAdvertService(Settings settings) : m_settings(settings) {}

void SimulatedAdvertService::Initialize() {
    if (m_initialized) {
        return;
    }
    m_initialized = true;
    // Loading is reported from the next frame, as a network would.
    m_announceLoaded = m_settings.fill;
    m_announceBanner = m_settings.fill;
}

bool SimulatedAdvertService::Start(Showing kind, int placement) {
    // A refused start changes nothing: the advert already showing keeps its placement and
    // countdown, and the caller raises no opening event.
    if (!m_initialized || !m_settings.fill || m_showing != Showing::None) {
        return false;
    }
    m_showing = kind;
    m_placement = placement;
    m_startedAt = Clocks::WallSeconds();
    Log::Info("advert: {} for placement {} starts",
              kind == Showing::RewardedVideo ? "rewarded video" : "interstitial", placement);
    return true;
}

bool SimulatedAdvertService::ShowRewardedVideo(int placement, int, int, int) {
    if (!Start(Showing::RewardedVideo, placement)) {
        return false;
    }
    onRewardedVideoOpening.RaiseSafely("advert: video opening");
    return true;
}

bool SimulatedAdvertService::ShowInterstitial(int placement, int, int, int) {
    if (!Start(Showing::Interstitial, placement)) {
        return false;
    }
    onInterstitialOpening.RaiseSafely("advert: interstitial opening");
    return true;
}

double SimulatedAdvertService::SecondsLeft() const {
    if (m_showing == Showing::None) {
        return 0.0;
    }
    const double length = m_showing == Showing::RewardedVideo ? m_settings.videoSeconds
                                                              : m_settings.interstitialSeconds;
    // With a length of 5.0, a start at 10.0 and the clock at 12.0, 3.0 seconds are left; from 15.0
    // on the answer is 0.
    const double left = length - (Clocks::WallSeconds() - m_startedAt);
    // Many small frame deltas add up a hair short of the length.
    return left > 1e-6 ? left : 0.0;
}

bool SimulatedAdvertService::CanClose() const {
    return m_showing == Showing::RewardedVideo ||
           (m_showing == Showing::Interstitial && SecondsLeft() <= 0.0);
}

bool SimulatedAdvertService::PressClose() {
    if (!CanClose()) {
        return false;
    }
    const Showing closed = m_showing;
    // Must be read before m_showing is cleared: SecondsLeft answers 0 when nothing shows, so every
    // video would count as earned.
    const bool earned = SecondsLeft() <= 0.0;
    // Cleared before the closed event is raised, so a handler can start the next advert at once.
    m_showing = Showing::None;
    // The next advert of the kind loads while this one closes.
    m_announceLoaded = m_settings.fill;
    if (closed == Showing::RewardedVideo) {
        Log::Info("advert: rewarded video closed, reward {}", earned ? "earned" : "not earned");
        onRewardedVideoClosed.RaiseSafely("advert: video closed", earned);
    } else {
        Log::Info("advert: interstitial closed");
        onInterstitialClosed.RaiseSafely("advert: interstitial closed");
    }
    return true;
}

// A tap only raises the event; the advert stays up and its countdown runs on.
void SimulatedAdvertService::PressAdvert() {
    if (m_showing == Showing::RewardedVideo) {
        onRewardedVideoClicked.RaiseSafely("advert: video clicked");
    } else if (m_showing == Showing::Interstitial) {
        onInterstitialClicked.RaiseSafely("advert: interstitial clicked");
    }
}

void SimulatedAdvertService::Tick() {
    if (m_announceLoaded) {
        // Cleared before the events, so a request made by a handler that closes an advert survives
        // until the next tick.
        m_announceLoaded = false;
        onRewardedVideoLoaded.RaiseSafely("advert: video loaded");
        onInterstitialLoaded.RaiseSafely("advert: interstitial loaded");
    }
    if (m_announceBanner) {
        m_announceBanner = false;
        m_bannerVisible = true;
        onBannerLoaded.RaiseSafely("advert: banner loaded");
    }
    // The countdown is over by now, so a video closed here counts as earned.
    if (m_settings.autoClose && m_showing != Showing::None && SecondsLeft() <= 0.0) {
        PressClose();
    }
}

}  // namespace Engine
