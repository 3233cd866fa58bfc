/*
 * Counts up the followers and gold of a won run, then offers the reward plain or threefold.
 * SetParameter copies the data, shows the dancing hero and starts a repeating real-time timer;
 * each firing goes through CountOne to DrawCounts, which also reveals the buttons once the count
 * is complete. A click on the background jumps to that end state. Both buttons lead to Reward,
 * which pays at most once per popup. mData drives all of this, and without it the counting and
 * paying methods do nothing.
 */
#include "game/ui/WinPopup.h"

#include <cmath>
#include <string>

#include "Quorvel.Tween/TweenComponent.h"
#include "Quorvel.Utils/RealTimeTimer.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/SafeInvoke.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ads/AdManager.h"
#include "game/gaming/GameController.h"
#include "game/gaming/Role.h"
#include "game/ui/PopupSupport.h"

namespace Quorvel::Tobrivanto {

namespace {
void SetNumber(const Engine::Ref<Engine::Text>& text, int64_t value) {
    if (Engine::Text* t = text.Get()) {
        t->SetText(std::to_string(value));
    }
}
}  // namespace

void WinPopup::Register() {
    Engine::ComponentRegistry::Instance()
        .Register<WinPopup>("WinPopup")
        .Field("m_Background", &WinPopup::m_Background)
        .Field("m_RetinueCenter", &WinPopup::m_RetinueCenter)
        .Field("m_GoldCenter", &WinPopup::m_GoldCenter)
        .Field("m_RetinueCount", &WinPopup::m_RetinueCount)
        .Field("m_GoldCount", &WinPopup::m_GoldCount)
        .Field("m_Button3X", &WinPopup::m_Button3X)
        .Field("m_ButtonOK", &WinPopup::m_ButtonOK)
        .Field("m_ModelRoot", &WinPopup::m_ModelRoot);
}

// Clears whatever text the template carries until SetParameter draws real values.
void WinPopup::Awake() {
    SetNumber(m_GoldCount, 0);
    SetNumber(m_RetinueCount, 0);
}

void WinPopup::Start() {
    if (Engine::Button* b = m_Background.Get()) {
        b->onClick().Add({this, &WinPopup::OnScreenClick});
    }
    if (Engine::Button* b = m_Button3X.Get()) {
        b->onClick().Add({this, &WinPopup::On3X});
    }
    if (Engine::Button* b = m_ButtonOK.Get()) {
        b->onClick().Add({this, &WinPopup::OnContinue});
    }
}

void WinPopup::OnDestroy() {
    // Stops both timers with the popup; their callbacks also check a Ref before touching anything.
    Utils::RealTimeTimer::Unregister(mTimer);
    Utils::RealTimeTimer::Unregister(mOkTimer);
}

void WinPopup::SetParameter(const std::any& param) {
    const GameWinData* data = std::any_cast<GameWinData>(&param);
    if (data == nullptr) {
        mData.reset();
        return;
    }
    mData = *data;
    // A repeated SetParameter keeps the hero already shown and only restarts the figures.
    if (mRole.Get() == nullptr) {
        const Gaming::GameController* controller = Gaming::GameController::instance();
        mRole = PopupSupport::ShowModel(
            PopupSupport::HeroModelPath(controller ? controller->CurrentRole() : nullptr),
            m_ModelRoot.Get(), MODEL_SCALE);
        if (Engine::GameObject* model = mRole.Get()) {
            // In step with the run's hero: the same place in the dance's loop.
            const Gaming::Role* runHero = data->role.Get();
            // Only the fraction of the normalized time is the place in the loop: 3.25 means a
            // quarter into the fourth round, so the offset is 0.25. A missing hero or a non-finite
            // time starts at 0.
            const float time = runHero ? runHero->CurrentStateNormalizedTime() : 0.f;
            const float offset = std::isfinite(time) ? time - std::floor(time) : 0.f;
            if (auto* hero = model->GetComponent<Gaming::Role>()) {
                hero->PlayDance(offset);
            }
        }
    }
    mWatching = false;
    PopupSupport::SetShown(m_Button3X, false);
    PopupSupport::SetShown(m_ButtonOK, false);
    mCount = 0;
    // With no retinue the count is already complete, so this call reveals the buttons and no timer
    // is needed.
    DrawCounts(false);
    if (data->retinue > 0) {
        const Engine::Ref<WinPopup> self(this);
        // Fires once per retinue member, so the last firing brings mCount to the total.
        mTimer = Utils::RealTimeTimer::Register(COUNT_DELAY, COUNT_INTERVAL,
                                                Utils::TimerCallback([self] {
                                                    if (WinPopup* popup = self.Get()) {
                                                        popup->CountOne();
                                                    }
                                                }),
                                                data->retinue);
    }
}

void WinPopup::CountOne() {
    if (!mData) {
        return;
    }
    ++mCount;
    // Zero means no count is running, which makes OnScreenClick ignore later clicks.
    if (mCount >= mData->retinue) {
        mTimer = 0;  // that was its last firing
    }
    DrawCounts(true);
}

void WinPopup::DrawCounts(bool animate) {
    if (!mData) {
        return;
    }
    const GameWinData& d = *mData;
    // Gold runs backwards from the total, so it ends exactly there. With a total of 100, 5 per
    // member and 10 members, it starts at 50 and reaches 100 at the tenth. The 64-bit casts keep
    // the product from overflowing.
    SetNumber(m_RetinueCount, mCount);
    SetNumber(m_GoldCount,
              int64_t(d.total_gold) - int64_t(d.gold_per_retinue) * (d.retinue - mCount));
    if (animate) {
        if (auto* t = m_RetinueCenter.Get()) {
            t->PlayTween(0);
        }
        if (auto* t = m_GoldCenter.Get()) {
            t->PlayTween(0);
        }
    }
    if (mCount < d.retinue) {
        return;
    }
    // Without gold there is nothing to triple, so only the OK button appears, and at once.
    PopupSupport::SetShown(m_Button3X, d.total_gold > 0);
    PopupSupport::SetShown(m_ButtonOK, true);
    Engine::Button* ok = m_ButtonOK.Get();
    // The check on mOkTimer lets this run only once: a second pass could read the width of 0 set
    // below and restore that as the button's scale.
    if (d.total_gold > 0 && ok != nullptr && mOkTimer == 0) {
        // The threefold offer stands alone for a moment.
        Engine::Transform* t = ok->transform();
        const Engine::Vector3 scale = t->localScale();
        t->SetLocalScale({0.f, scale.y, scale.z});
        const Engine::Ref<Engine::Transform> target(t);
        // Holds the button's transform by Ref and the scale by value, so it does not depend on the
        // popup.
        mOkTimer = Utils::RealTimeTimer::Register(OK_DELAY, Utils::TimerCallback([target, scale] {
                                                      if (Engine::Transform* tr = target.Get()) {
                                                          tr->SetLocalScale(scale);
                                                      }
                                                  }));
    }
}

void WinPopup::OnScreenClick() {
    // If the timer can no longer be cancelled, the count is left as it is.
    if (!mData || mTimer == 0 || !Utils::RealTimeTimer::Unregister(mTimer)) {
        return;
    }
    mTimer = 0;
    mCount = mData->retinue;
    DrawCounts(false);
}

void WinPopup::On3X() {
    // Blocks further clicks while a video is up. If none started, mWatching becomes false again
    // and the player can retry.
    if (mWatching) {
        return;
    }
    const Engine::Ref<WinPopup> self(this);
    mWatching = AdManager::instance().ShowVideoAdmob(
        [self](bool watched) {
            if (WinPopup* popup = self.Get()) {
                // An unfinished video still pays the plain reward, and the popup closes either
                // way. Reward comes first because the callback lives in the popup's data.
                popup->Reward(watched);
                PopupSupport::ClosePopup(*popup);
            }
        },
        AdShowSceneType::MulAward_CrossCoin, 0, 0, 0);
}

void WinPopup::OnContinue() {
    Reward(false);
    PopupSupport::ClosePopup(*this);
    AdManager::instance().ShowInterstitialAdmob(nullptr, AdShowSceneType::InsertWinAward);
}

void WinPopup::Reward(bool x3) {
    // The reward is taken once, however the popup ends.
    if (mRewarded || !mData || !mData->onReward) {
        return;
    }
    // Set before the call, so a callback that leads back here cannot pay twice.
    mRewarded = true;
    // A copy, so the function survives even if mData is reset while it runs.
    const auto callback = mData->onReward;
    Engine::InvokeSafely("WinPopup onReward", [&] { callback(x3); });
}

}  // namespace Quorvel::Tobrivanto
