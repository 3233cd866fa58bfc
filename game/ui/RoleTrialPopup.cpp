/*
 * Offers a hero for a trial run in exchange for watching an advert, with the hero's model on
 * display. SetParameter looks up the hero, keeps the callback and places the model; OnTry starts
 * the video, and its result decides whether the callback runs and the popup closes. OnNo closes
 * without calling back.
 */
#include "game/ui/RoleTrialPopup.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/SafeInvoke.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "game/ads/AdManager.h"
#include "game/configs/GameConfigs.h"
#include "game/gaming/RoleFreeTrialData.h"
#include "game/ui/PopupSupport.h"

namespace Quorvel::Tobrivanto {

void RoleTrialPopup::Register() {
    Engine::ComponentRegistry::Instance()
        .Register<RoleTrialPopup>("RoleTrialPopup")
        .Field("m_ModelRoot", &RoleTrialPopup::m_ModelRoot)
        .Field("m_ButtonTry", &RoleTrialPopup::m_ButtonTry)
        .Field("m_ButtonNo", &RoleTrialPopup::m_ButtonNo);
}

void RoleTrialPopup::SetParameter(const std::any& param) {
    const RoleFreeTrialData* data = std::any_cast<RoleFreeTrialData>(&param);
    if (data == nullptr) {
        Engine::Log::Error("Invalid parameter !");
        return;
    }
    const Configs::RoleDataItem* role = GameConfigs::instance().RoleData().Get(data->roleId);
    if (role == nullptr) {
        Engine::Log::Error("Cannot find RoleDataItem of id '{0}' !", data->roleId);
        return;
    }
    // Kept only once the hero is known, but before the model loads, so a missing model does not
    // disable the offer.
    mOnTry = data->onTry;
    const std::string path = PopupSupport::HeroModelPath(role);
    std::shared_ptr<Engine::Prefab> prefab = Engine::Resources::Load<Engine::Prefab>(path);
    if (!prefab) {
        Engine::Log::Error("Fail to load model at '{0}' !", path);
        return;
    }
    // Sized by its own height, standing centred in the root.
    const PopupSupport::ModelFit fit = PopupSupport::FitOf(*prefab);
    mModel = PopupSupport::ShowModel(path, m_ModelRoot.Get(), fit.scale);
    if (Engine::GameObject* model = mModel.Get()) {
        // Lowers the model by its scaled centre height: scale 100 and centre 0.9 give y = -90.
        model->transform()->SetLocalPosition({0.f, -fit.scale * fit.center, 0.f});
    }
}

void RoleTrialPopup::Start() {
    if (Engine::Button* b = m_ButtonTry.Get()) {
        b->onClick().Add({this, &RoleTrialPopup::OnTry});
    }
    if (Engine::Button* b = m_ButtonNo.Get()) {
        b->onClick().Add({this, &RoleTrialPopup::OnNo});
    }
}

void RoleTrialPopup::OnTry() {
    // The video ends later, when the popup may be gone. The Ref is checked then, where a raw this
    // could dangle.
    const Engine::Ref<RoleTrialPopup> self(this);
    AdManager::instance().ShowVideoAdmob(
        [self](bool watched) {
            RoleTrialPopup* popup = self.Get();
            if (popup == nullptr || !watched) {
                return;
            }
            if (popup->mOnTry) {
                // The copy keeps the function alive while it runs, even if the member is replaced
                // meanwhile.
                const auto onTry = popup->mOnTry;
                Engine::InvokeSafely("RoleTrialPopup onTry", [&] { onTry(); });
            }
            PopupSupport::ClosePopup(*popup);
        },
        AdShowSceneType::TryHero, 0, 0, 0);
}

void RoleTrialPopup::OnNo() {
    PopupSupport::ClosePopup(*this);
}

}  // namespace Quorvel::Tobrivanto
