/*
 * Runs rewarded videos and interstitials through the platform's advert service and reports the
 * outcome to the caller's callback. A successful show pauses the music and opens the popup. The
 * service's closed or failed event then reaches a static handler, which forwards it to the current
 * instance; that resumes the music and defers the callback through a short real-time timer. One
 * pending callback is held for each of the two kinds. With AdsOpenState off no advert is requested
 * and callbacks get true at once.
 */
#include "game/ads/AdManager.h"

#include "Quorvel.UIManager/UIManager.h"
#include "Quorvel.Utils/RealTimeTimer.h"
#include "engine/core/Log.h"
#include "engine/core/SafeInvoke.h"
#include "engine/platform/AdvertService.h"
#include "engine/platform/PlatformServices.h"
#include "game/ads/AdvertPopup.h"
#include "game/data/QuestActions.h"
#include "game/data/QuestConst.h"
#include "game/sound/SoundManager.h"

namespace Quorvel::Tobrivanto {

std::unique_ptr<AdManager> AdManager::s_instance;

namespace {
// Seconds of real time between an advert's end and its placement's callback.
constexpr float kCallbackDelay = 0.01f;
// Seconds of real time a started rewarded video refuses further rewarded requests.
constexpr float kVideoCoolDown = 1.f;
}  // namespace

// Creates the manager at first use. The event handlers test s_instance instead of calling this, so
// a late event does not create a new manager.
AdManager& AdManager::instance() {
    if (!s_instance) {
        s_instance.reset(new AdManager());
    }
    return *s_instance;
}

// Subscriptions stay on the service; the handlers that need a manager do nothing while s_instance
// is null.
void AdManager::ResetInstanceForTests() {
    s_instance.reset();
}

AdManager::AdManager() {
    InitListener();
}

void AdManager::InitListener() {
    Engine::AdvertService& ads = Engine::PlatformServices::Adverts();
    // Listeners are static functions, so adding only the missing ones keeps one of each on a
    // service that an earlier manager already subscribed to.
    auto listen = [](auto& event, auto handler) {
        if (!event.Contains(handler)) {
            event.Add(handler);
        }
    };
    using Plain = Engine::Delegate<void()>;
    listen(ads.onRewardedVideoClosed, Engine::Delegate<void(bool)>(&OnRewardedVideoClosed));
    listen(ads.onRewardedVideoLoaded, Plain(&OnIgnoredEvent));
    listen(ads.onRewardedVideoOpening, Plain(&OnIgnoredEvent));
    listen(ads.onRewardedVideoClicked, Plain(&OnIgnoredEvent));
    listen(ads.onInterstitialClosed, Plain(&OnInterstitialClosed));
    listen(ads.onInterstitialLoadFailed, Plain(&OnInterstitialLoadFailed));
    listen(ads.onInterstitialLoaded, Plain(&OnIgnoredEvent));
    listen(ads.onInterstitialOpening, Plain(&OnIgnoredEvent));
    listen(ads.onInterstitialClicked, Plain(&OnIgnoredEvent));
    listen(ads.onBannerLoaded, Plain(&OnBannerLoaded));
}

void AdManager::InitAds() {
    if (!AdsOpenState) {
        return;
    }
    // The service may have been replaced since this manager was made (the app's start-up
    // and tests install their own).
    InitListener();
    Engine::PlatformServices::Adverts().Initialize();
}

bool AdManager::ShowVideoAdmob(const AdCallback& fCall, AdShowSceneType scene1, int32_t cid,
                               int32_t completion, int32_t retry_show) {
    // With adverts off the callback gets true before this method returns, not through Defer, so
    // callers must be ready for it to run inside their own call.
    if (!AdsOpenState) {
        if (fCall) {
            Engine::InvokeSafely("AdManager video callback", [&] { fCall(true); });
        }
        return true;
    }
    if (isCd) {
        return false;
    }
    mVideoCall = fCall;
    if (!Engine::PlatformServices::Adverts().ShowRewardedVideo(static_cast<int32_t>(scene1), cid,
                                                               completion, retry_show)) {
        // A refusal is reported by the return value and, where there is a UI manager, by a toast;
        // the callback is not run from here.
        Engine::Log::Warning("  video is not ready  ");
        if (Common::UIManager* ui = Common::UIManager::instance()) {
            ui->ShowToast(" video is not ready !", 1.f);
        }
        return false;
    }
    mVideoShowing = true;
    SoundManager::instance().PauseMusic(false);
    // Refuses further rewarded requests until OnCdEnd clears it. The timer runs from the start of
    // the video and does not wait for its end.
    isCd = true;
    Utils::RealTimeTimer::Register(kVideoCoolDown, Utils::TimerCallback(&OnCdEnd));
    AdvertPopup::Open();
    return true;
}

void AdManager::ShowInterstitialAdmob(const AdCallback& act, AdShowSceneType scene1) {
    if (!AdsOpenState) {
        if (act) {
            Engine::InvokeSafely("AdManager interstitial callback", [&] { act(true); });
        }
        return;
    }
    mInterstitialCall = act;
    if (Engine::PlatformServices::Adverts().ShowInterstitial(static_cast<int32_t>(scene1), 0, 0,
                                                             0)) {
        SoundManager::instance().PauseMusic(false);
        AdvertPopup::Open();
        return;
    }
    // An interstitial that is not ready ends like a failed load: the callback gets false a moment
    // later, and ResumeMusic is called although this request paused nothing.
    CallInterstitialResult(false);
    Engine::Log::Warning(" Interstitial is not ready  ");
}

void AdManager::CallVideoResult(bool result) {
    // A video started with an empty callback still ends: the music must come back.
    if (!mVideoCall && !mVideoShowing) {
        return;
    }
    // Only an earned reward counts towards the quest, while the callback is told the result either
    // way.
    if (result) {
        QuestActions::QuestChange(QuestConst::FUC_TYPE_WATCH_ADS, int32_t(1));
    }
    if (mVideoCall) {
        Defer(mVideoCall, result);
    }
    SoundManager::instance().ResumeMusic(false);
    // Clearing both members makes a second close event return at the check above, so one video
    // reports once.
    mVideoCall = nullptr;
    mVideoShowing = false;
}

void AdManager::CallInterstitialResult(bool result) {
    // Comes before the callback check, so the music returns even after an interstitial shown with
    // an empty callback.
    SoundManager::instance().ResumeMusic(false);
    if (mInterstitialCall) {
        Defer(mInterstitialCall, result);
        mInterstitialCall = nullptr;
    }
}

// The lambda holds its own copies of the callback and the result, so callers can clear their
// member straight after this returns.
void AdManager::Defer(const AdCallback& call, bool result) {
    Utils::RealTimeTimer::Register(
        kCallbackDelay, Utils::TimerCallback([call, result] {
            // The screen that asked may be gone by now.
            if (!call.TargetObjectId().IsNull() && call.TargetObject() == nullptr) {
                // A target id that is set but no longer yields an object means the target is gone.
                // A callback with a null id has no such object to lose and goes ahead.
                return;
            }
            call(result);
        }));
}

void AdManager::OnRewardedVideoClosed(bool earned) {
    if (s_instance) {
        s_instance->CallVideoResult(earned);
    }
}

// This event carries no earned flag, so closing an interstitial counts as success.
void AdManager::OnInterstitialClosed() {
    if (s_instance) {
        s_instance->CallInterstitialResult(true);
    }
}

void AdManager::OnInterstitialLoadFailed() {
    if (s_instance) {
        s_instance->CallInterstitialResult(false);
    }
}

// Hides a banner as soon as it has loaded, whether or not a manager exists.
void AdManager::OnBannerLoaded() {
    Engine::PlatformServices::Adverts().HideBanner();
}

void AdManager::OnIgnoredEvent() {}

// The timer can fire after the manager has been reset, hence the check.
void AdManager::OnCdEnd() {
    if (s_instance) {
        s_instance->isCd = false;
    }
}

}  // namespace Quorvel::Tobrivanto
