/*
 * Shows the result of an endless run and pays its reward at most once, through the callback that
 * arrives with the score data. SetParameter stores that callback, and both OnOK and the end of the
 * advert reach it through Award before closing the popup. One flag blocks a second advert request,
 * the other a second payout.
 */
#include "game/ui/EndlessRewardPopup.h"

#include <fmt/format.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SafeInvoke.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ads/AdManager.h"
#include "game/gaming/EndlessScoreData.h"
#include "game/ui/PopupSupport.h"

namespace Quorvel::Tobrivanto {

void EndlessRewardPopup::Register() {
    Engine::ComponentRegistry::Instance()
        .Register<EndlessRewardPopup>("EndlessRewardPopup")
        .Field("m_Score", &EndlessRewardPopup::m_Score)
        .Field("m_Best", &EndlessRewardPopup::m_Best)
        .Field("m_CoinAmount", &EndlessRewardPopup::m_CoinAmount)
        .Field("m_Button3X", &EndlessRewardPopup::m_Button3X)
        .Field("m_ButtonOK", &EndlessRewardPopup::m_ButtonOK);
}

void EndlessRewardPopup::SetParameter(const std::any& param) {
    // The pointer form of any_cast yields null for another type instead of throwing, so a wrong
    // parameter leaves texts and callback untouched.
    const EndlessScoreData* data = std::any_cast<EndlessScoreData>(&param);
    if (data == nullptr) {
        return;
    }
    mWatching = false;
    if (Engine::Text* t = m_Score.Get()) {
        t->SetText(fmt::format(fmt::runtime(SCORE_FORMAT), data->score));
    }
    if (Engine::Text* t = m_Best.Get()) {
        t->SetText(fmt::format(fmt::runtime(BEST_FORMAT), data->best));
    }
    if (Engine::Text* t = m_CoinAmount.Get()) {
        t->SetText(fmt::format(fmt::runtime(COIN_AMOUNT_FORMAT), data->coin));
    }
    mOnAward = data->onAward;
}

void EndlessRewardPopup::Start() {
    if (Engine::Button* b = m_ButtonOK.Get()) {
        b->onClick().Add({this, &EndlessRewardPopup::OnOK});
    }
    if (Engine::Button* b = m_Button3X.Get()) {
        b->onClick().Add({this, &EndlessRewardPopup::On3X});
    }
}

void EndlessRewardPopup::OnOK() {
    Award(false);
    PopupSupport::ClosePopup(*this);
}

void EndlessRewardPopup::On3X() {
    if (mWatching) {
        return;
    }
    // The advert may end after the popup is gone, so the callback holds a Ref and checks it
    // instead of capturing this.
    const Engine::Ref<EndlessRewardPopup> self(this);
    // A false result leaves the flag clear, so the button can be pressed again.
    mWatching = AdManager::instance().ShowVideoAdmob(
        [self](bool watched) {
            if (EndlessRewardPopup* popup = self.Get()) {
                // An advert not watched to the end still pays the plain award, as Award(false).
                popup->Award(watched);
                PopupSupport::ClosePopup(*popup);
            }
        },
        AdShowSceneType::MulAward_CrossEndless, 0, 0, 0);
}

void EndlessRewardPopup::Award(bool x3) {
    if (mAwarded || !mOnAward) {
        return;
    }
    // Set before the call, so an award that leads back here cannot pay twice. The local copy keeps
    // the callable alive even if the award destroys the popup.
    mAwarded = true;
    const auto award = mOnAward;
    // A failing award is logged; the popup still closes.
    Engine::InvokeSafely("EndlessRewardPopup onAward", [&] { award(x3); });
}

}  // namespace Quorvel::Tobrivanto
