/*
 * Shows the model of a won hero, hero action or item, and passes the player's choice of plain or
 * threefold reward to a callback. SetParameter fills the labels, stores the callback and then
 * resolves the reward to a model path, so a reward without a loadable model can still be
 * collected. The model starts at scale 0 and is tweened up on unscaled time. The two button
 * handlers share mOnReward: whichever settles the reward empties it before closing the popup, so
 * the other finds nothing left to call.
 */
#include "game/ui/RewardPopup.h"

#include <fmt/format.h>

#include "Quorvel.Tween/PositionTweener.h"
#include "Quorvel.Tween/ScaleTweener.h"
#include "Quorvel.Tween/Tweener.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/SafeInvoke.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ads/AdManager.h"
#include "game/configs/GameConfigs.h"
#include "game/data/UserDataManager.h"
#include "game/gaming/Role.h"
#include "game/sound/SoundManager.h"
#include "game/ui/PopupSupport.h"
#include "game/ui/RewardUIData.h"

namespace Quorvel::Tobrivanto {

namespace {

// The model's template path and, for an action, the dance it plays; empty when there is
// nothing to show.
std::string ModelPathOf(const RewardUIData& data, std::string& dance) {
    const GameConfigs& configs = GameConfigs::instance();
    switch (data.type) {
        case eRewardType::Item: {
            const Configs::ItemDataItem* item = configs.ItemData().Get(data.id);
            const std::string model = item ? item->model().value_or(std::string()) : "";
            return model.empty() ? std::string() : "Items/" + model;
        }
        case eRewardType::Act: {
            const Configs::RoleActionDataItem* action = configs.RoleActionData().Get(data.id);
            const Configs::RoleDataItem* hero =
                configs.RoleData().Get(UserDataManager::instance().mLocalHeroData.mUsedHeroId);
            // An action has no model of its own: it is danced by the hero in use, so both table
            // rows are needed. If either is missing the path is empty and dance stays untouched.
            if (action == nullptr || hero == nullptr) {
                return {};
            }
            dance = action->ani_name().value_or(std::string());
            return PopupSupport::HeroModelPath(hero);
        }
        case eRewardType::Role:
            return PopupSupport::HeroModelPath(configs.RoleData().Get(data.id));
    }
    return {};
}

// An empty callback is skipped, so a popup opened without one, or already settled, still closes
// normally.
void Invoke(const std::function<void(bool)>& onReward, bool x3) {
    if (onReward) {
        Engine::InvokeSafely("RewardPopup onReward", [&] { onReward(x3); });
    }
}

}  // namespace

void RewardPopup::Register() {
    Engine::ComponentRegistry::Instance()
        .Register<RewardPopup>("RewardPopup")
        .Field("m_ModelRootWithAmount", &RewardPopup::m_ModelRootWithAmount)
        .Field("m_ModelRootWithoutAmount", &RewardPopup::m_ModelRootWithoutAmount)
        .Field("m_Amount", &RewardPopup::m_Amount)
        .Field("m_Button3X", &RewardPopup::m_Button3X)
        .Field("m_ButtonOK", &RewardPopup::m_ButtonOK);
}

void RewardPopup::SetParameter(const std::any& param) {
    // The pointer form of any_cast gives null on a type mismatch instead of throwing.
    const RewardUIData* data = std::any_cast<RewardUIData>(&param);
    if (data == nullptr) {
        Engine::Log::Error("Invalid parameter !");
        return;
    }
    PopupSupport::SetShown(m_Button3X, data->has3X);
    if (Engine::Text* amount = m_Amount.Get()) {
        amount->gameObject()->SetActive(data->amount > 0);
        if (data->amount > 0) {
            amount->SetText(fmt::format("x{0}", data->amount));
        }
    }
    // Stored before any model work: the returns below for an empty path or a failed load must not
    // lose the reward.
    mOnReward = data->onReward;

    std::string dance;
    const std::string path = ModelPathOf(*data, dance);
    if (path.empty()) {
        return;
    }
    std::shared_ptr<Engine::Prefab> prefab = Engine::Resources::Load<Engine::Prefab>(path);
    if (!prefab) {
        Engine::Log::Error("Fail to load model at '{0}' !", path);
        return;
    }
    // Measured on the template, because the instance below starts at scale 0.
    const PopupSupport::ModelFit fit = PopupSupport::FitOf(*prefab);
    Engine::Transform* root =
        (data->amount > 0 ? m_ModelRootWithAmount : m_ModelRootWithoutAmount).Get();
    mModel = PopupSupport::ShowModel(path, root, 0.f);
    Engine::GameObject* model = mModel.Get();
    if (model == nullptr) {
        return;
    }
    if (!dance.empty()) {
        if (auto* hero = model->GetComponent<Gaming::Role>()) {
            hero->PlayDance(dance, -1.f);
        }
    }
    // Pops up from nothing, standing centred in its root.
    using namespace Common::Tween;
    auto* scale = Tweener::GetTweener<ScaleTweener>(model->transform());
    scale->AutoCache = true;
    // BackOut overshoots the target slightly and settles back, which gives the pop. It runs over
    // the same delay and duration as the position tween, so the model stays aligned while growing.
    scale->UnscaledDelayTo(Engine::Vectors::one * fit.scale, MODEL_DELAY, MODEL_DURATION,
                           Common::Ease::eEaseType::BackOut);
    auto* position = Tweener::GetTweener<PositionTweener>(model->transform());
    position->AutoCache = true;
    // Moves the model down by its scaled centre height above its root. With scale 100, centre 1.2
    // and root height 0.2, y ends at -100.
    position->UnscaledDelayTo({0.f, -fit.scale * (fit.center - fit.rootHeight), 0.f}, MODEL_DELAY,
                              MODEL_DURATION, Common::Ease::eEaseType::BackOut);
}

void RewardPopup::Start() {
    SoundManager::instance().PlayAudio("reward");
    if (Engine::Button* b = m_ButtonOK.Get()) {
        b->onClick().Add({this, &RewardPopup::OnOK});
    }
    if (Engine::Button* b = m_Button3X.Get()) {
        b->onClick().Add({this, &RewardPopup::On3X});
    }
}

void RewardPopup::OnOK() {
    // The member is emptied before the call, so a second click, or one made from inside the
    // callback, cannot pay again.
    const auto onReward = std::exchange(mOnReward, nullptr);
    Invoke(onReward, false);
    PopupSupport::ClosePopup(*this);
}

void RewardPopup::On3X() {
    // The popup closes as the advert starts; the callback outlives it.
    const auto onReward = mOnReward;
    // The lambda holds its own copy of the callback and nothing of the popup. A video not watched
    // through reports false, which pays the plain reward.
    const bool started = AdManager::instance().ShowVideoAdmob(
        [onReward](bool watched) { Invoke(onReward, watched); }, AdShowSceneType::MulAward, 0, 0,
        0);
    // If no advert started, the callback and the popup stay, and the player can retry or take the
    // plain reward.
    if (started) {
        mOnReward = nullptr;
        PopupSupport::ClosePopup(*this);
    }
}

}  // namespace Quorvel::Tobrivanto
