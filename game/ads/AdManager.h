#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Delegate.h"
#include "game/ads/AdShowSceneType.h"

namespace Quorvel::Tobrivanto {

/// The game's one gate to the advert service (`Engine::PlatformServices::Adverts()`). Screens
/// ask it for an advert of a placement and pass a callback; the callback gets whether the
/// player earned the reward, always 0.01 s of real time after the advert closed (from
/// `Quorvel::Utils::RealTimeTimer`, so also at time scale 0), never inside the service's
/// event. The music pauses while an advert shows; a started rewarded video refuses further
/// rewarded requests for 1 s of real time; every earned reward counts towards the quests
/// that count watched adverts. While the simulated service shows an advert, the advert
/// overlay (`AdvertPopup`) draws it. A plain singleton for the process; main thread only.
class AdManager {
public:
    /// Gets `true` when the reward was earned (interstitials: when one was shown).
    using AdCallback = Engine::Delegate<void(bool)>;

    /// The manager, made on first use (which subscribes to the advert service).
    static AdManager& instance();
    /// Forgets the manager; the next `instance()` makes a new one. For tests that start a
    /// new runtime or install another advert service.
    static void ResetInstanceForTests();

    AdManager(const AdManager&) = delete;
    AdManager& operator=(const AdManager&) = delete;

    /// Adverts are on; true from creation. Off, every request succeeds at once.
    bool AdsOpenState = true;
    /// A rewarded video was just started: rewarded requests are refused until it clears, 1 s
    /// of real time later.
    bool isCd = false;

    /// Starts the advert service (when adverts are on). Called once by the boot.
    void InitAds();
    /// Asks for a rewarded video of placement `scene1`; the three ints go to the service as
    /// they are. True when a video started (or adverts are off); false when refused (the
    /// cool-down) or when no video is ready (a toast tells the player), and then `fCall`
    /// never runs. `fCall` may be empty.
    bool ShowVideoAdmob(const AdCallback& fCall, AdShowSceneType scene1, int32_t cid,
                        int32_t completion, int32_t retry_show);
    /// Asks for an interstitial; `act` (may be empty) gets true once it closed, false when
    /// none was ready or it failed to load.
    void ShowInterstitialAdmob(const AdCallback& act, AdShowSceneType scene1);

    /// A rewarded video of ours is on screen.
    bool videoShowing() const { return mVideoShowing; }

private:
    AdManager();

    void InitListener();
    void CallVideoResult(bool result);
    void CallInterstitialResult(bool result);
    static void Defer(const AdCallback& call, bool result);

    // The service's events go to whichever manager exists, so a subscription left on a
    // service that outlives a reset never reaches a deleted manager.
    static void OnRewardedVideoClosed(bool earned);
    static void OnInterstitialClosed();
    static void OnInterstitialLoadFailed();
    static void OnBannerLoaded();
    static void OnIgnoredEvent();
    static void OnCdEnd();

    AdCallback mVideoCall;
    AdCallback mInterstitialCall;
    bool mVideoShowing = false;

    static std::unique_ptr<AdManager> s_instance;
};

}  // namespace Quorvel::Tobrivanto
