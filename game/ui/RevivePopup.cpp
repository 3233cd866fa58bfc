/*
 * Offers a revive against a countdown and reports the choice through the ReviveConfirm callback
 * given to SetParameter. OnEnable resets the clock and buttons; Update runs the clock down,
 * reveals the decline button part-way and locks the revive button at zero. Running out does not
 * answer by itself: the answer comes from OnRevive once the advert reports back, or from OnSkip,
 * and both go through Answer before closing the popup.
 */
#include "game/ui/RevivePopup.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Quorvel.Tween/TweenComponent.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/SafeInvoke.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "game/ads/AdManager.h"
#include "game/ui/PopupSupport.h"

namespace Quorvel::Tobrivanto {

void RevivePopup::Register() {
    Engine::ComponentRegistry::Instance()
        .Register<RevivePopup>("RevivePopup")
        .Field("m_ButtonRevive", &RevivePopup::m_ButtonRevive)
        .Field("m_ButtonNo", &RevivePopup::m_ButtonNo)
        .Field("m_CountDownImage", &RevivePopup::m_CountDownImage)
        .Field("m_CountDownText", &RevivePopup::m_CountDownText);
}

void RevivePopup::SetParameter(const std::any& param) {
    // The pointer form of any_cast gives null for another type instead of throwing; mPara is then
    // empty and Answer has nobody to tell.
    const ReviveRequestData* data = std::any_cast<ReviveRequestData>(&param);
    mPara = data ? std::optional<ReviveRequestData>(*data) : std::nullopt;
}

Common::Tween::TweenComponent* RevivePopup::ReviveTween() const {
    Engine::Button* revive = m_ButtonRevive.Get();
    return revive ? revive->GetComponent<Common::Tween::TweenComponent>() : nullptr;
}

void RevivePopup::OnEnable() {
    // Every showing starts the countdown afresh.
    if (Engine::Button* revive = m_ButtonRevive.Get()) {
        revive->SetInteractable(true);
    }
    if (auto* tween = ReviveTween()) {
        tween->PlayTween(0);
    }
    PopupSupport::SetShown(m_ButtonNo, false);
    mTimer = COUNT_DOWN;
}

void RevivePopup::Start() {
    if (Engine::Button* b = m_ButtonRevive.Get()) {
        b->onClick().Add({this, &RevivePopup::OnRevive});
    }
    if (Engine::Button* b = m_ButtonNo.Get()) {
        b->onClick().Add({this, &RevivePopup::OnSkip});
    }
}

void RevivePopup::Update() {
    // Once the clock has reached zero nothing below runs again, so the expiry step happens once
    // per showing.
    if (mTimer <= 0.f) {
        return;
    }
    // The text is rewritten only when the rounded-up second changes: going from 4.01 to 3.99 turns
    // 5 into 4 and writes "4".
    const float before = std::ceil(mTimer);
    // Unscaled time keeps the countdown running while the game's time scale is zero.
    mTimer -= Engine::Time::unscaledDeltaTime();
    const float after = std::max(0.f, std::ceil(mTimer));
    if (before != after) {
        if (Engine::Text* text = m_CountDownText.Get()) {
            text->SetText(std::to_string(int32_t(after)));
        }
    }
    Engine::Button* no = m_ButtonNo.Get();
    // True once SKIP_HIDE_TIME seconds have passed since OnEnable; the activeSelf test avoids
    // switching the button on again each frame.
    if (no != nullptr && !no->gameObject()->activeSelf() && mTimer <= COUNT_DOWN - SKIP_HIDE_TIME) {
        no->gameObject()->SetActive(true);
    }
    if (mTimer <= 0.f) {
        if (Engine::Button* revive = m_ButtonRevive.Get()) {
            revive->SetInteractable(false);
        }
        if (auto* tween = ReviveTween()) {
            tween->StopTween(0, true);
        }
    }
    if (Engine::UIImage* image = m_CountDownImage.Get()) {
        // The last step can take the timer below zero, so the clamp makes the ring end at exactly
        // empty.
        image->SetFillAmount(std::clamp(mTimer / COUNT_DOWN, 0.f, 1.f));
    }
}

void RevivePopup::OnRevive() {
    // The advert may report after the popup is gone; the Ref then yields null and nothing is
    // answered.
    const Engine::Ref<RevivePopup> self(this);
    // A video not watched to the end declines the revive.
    AdManager::instance().ShowVideoAdmob(
        [self](bool watched) {
            if (RevivePopup* popup = self.Get()) {
                popup->Answer(watched);
                PopupSupport::ClosePopup(*popup);
            }
        },
        AdShowSceneType::Revive, 0, 0, 0);
}

void RevivePopup::OnSkip() {
    Answer(false);
    PopupSupport::ClosePopup(*this);
    ++interstitial_count;
    // Counts declines made with this button. Were the interval 3, the third would bring the count
    // to 3, show an interstitial and leave 0.
    if (interstitial_count >= INTERSTITIAL_INTERVAL) {
        interstitial_count -= INTERSTITIAL_INTERVAL;
        AdManager::instance().ShowInterstitialAdmob(nullptr, AdShowSceneType::InsertDead);
    }
}

void RevivePopup::Answer(bool revive) {
    // The offer is answered once, however the popup ends.
    if (mAnswered || !mPara || !mPara->ReviveConfirm) {
        return;
    }
    // Set before the callback runs, so a call back into Answer from inside it returns at once.
    mAnswered = true;
    // Works on a copy, so the function stays alive even if the callback replaces mPara or destroys
    // the popup.
    const auto confirm = mPara->ReviveConfirm;
    Engine::InvokeSafely("RevivePopup ReviveConfirm", [&] { confirm(revive); });
}

}  // namespace Quorvel::Tobrivanto
