/*
 * Shared helpers for popups that close themselves, toggle buttons or show a 3D model.
 * HeroModelPath builds the path that ShowModel loads, places and puts on the UI layer. FitOf only
 * measures a template and creates no instance.
 */
#include "game/ui/PopupSupport.h"

#include <cmath>

#include "Quorvel.UIManager/UIManager.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "game/configs/GameLayers.h"
#include "game/configs/RoleData.h"
#include "game/data/BoundsUtil.h"
#include "game/ui/TrackHeroHider.h"

namespace Quorvel::Tobrivanto::PopupSupport {

void ClosePopup(Engine::Behaviour& screen) {
    if (Common::UIManager* ui = Common::UIManager::instance()) {
        ui->ClosePopup(screen.gameObject());
    }
}

void SetShown(const Engine::Ref<Engine::Button>& button, bool shown) {
    if (Engine::Button* b = button.Get()) {
        b->gameObject()->SetActive(shown);
    }
}

void SetLayerRecursively(Engine::GameObject& go, int layer) {
    go.SetLayer(layer);
    Engine::Transform* t = go.transform();
    for (int i = 0; i < t->childCount(); ++i) {
        SetLayerRecursively(*t->GetChild(i)->gameObject(), layer);
    }
}

std::string HeroModelPath(const Configs::RoleDataItem* role) {
    // A record without a model gives "character/", which is not empty, so ShowModel still tries to
    // load it.
    return role != nullptr ? "character/" + role->model().value_or(std::string()) : std::string();
}

Engine::GameObject* ShowModel(const std::string& path, Engine::Transform* parent, float scale) {
    std::shared_ptr<Engine::Prefab> prefab =
        path.empty() ? nullptr : Engine::Resources::Load<Engine::Prefab>(path);
    if (!prefab) {
        Engine::Log::Error("Fail to load model at '{0}' !", path);
        return nullptr;
    }
    Engine::GameObject* go = Engine::Instantiate(*prefab, parent);
    go->transform()->SetLocalPositionAndRotation(Engine::Vectors::zero, Engine::kIdentityRotation);
    go->transform()->SetLocalScale(Engine::Vectors::one * scale);
    // Done after Instantiate, when the children exist, because setting the root's layer alone is
    // not relied on to reach them.
    SetLayerRecursively(*go, GameLayers::UI);
    go->AddComponent<TrackHeroHider>();
    return go;
}

ModelFit FitOf(const Engine::Prefab& prefab) {
    const Engine::Bounds bounds = BoundsUtil::GetBounds(prefab.root());
    ModelFit fit;
    fit.height = bounds.size().y;
    fit.center = bounds.center.y;
    fit.rootHeight = prefab.root()->transform()->localPosition().y;
    // The scale grows with the square root of the height: 2 units give 180 and 8 units give 360,
    // so four times the height only doubles it. The clamp keeps a negative height out of the
    // square root.
    fit.scale = 180.f * std::sqrt(std::max(fit.height, 0.f) / 2.f);
    return fit;
}

}  // namespace Quorvel::Tobrivanto::PopupSupport
