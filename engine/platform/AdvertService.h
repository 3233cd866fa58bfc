#pragma once

#include "engine/core/Event.h"

namespace Engine {

/// The advert service: rewarded videos, interstitials and a banner. Every event is raised on
/// the main thread, outside the call that asked for the advert. Main thread.
class AdvertService {
public:
    virtual ~AdvertService() = default;

    virtual void Initialize() = 0;
    /// Starts a rewarded video for `placement` (the three ints are passed through); false when
    /// none is ready. Every video started raises `onRewardedVideoClosed` once.
    virtual bool ShowRewardedVideo(int placement, int a, int b, int c) = 0;
    /// Starts an interstitial; false when none is ready. Every one started raises
    /// `onInterstitialClosed` once.
    virtual bool ShowInterstitial(int placement, int a, int b, int c) = 0;
    virtual void HideBanner() = 0;
    /// Advances the service (countdowns, loading); the runtime calls it at each frame start.
    virtual void Tick() {}

    /// True when the player earned the reward.
    Event<bool> onRewardedVideoClosed;
    Event<> onRewardedVideoLoaded;
    Event<> onRewardedVideoOpening;
    Event<> onRewardedVideoClicked;
    Event<> onInterstitialClosed;
    Event<> onInterstitialLoadFailed;
    Event<> onInterstitialLoaded;
    Event<> onInterstitialOpening;
    Event<> onInterstitialClicked;
    Event<> onBannerLoaded;
};

}  // namespace Engine
