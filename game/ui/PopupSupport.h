#pragma once

#include <memory>
#include <string>

#include "engine/core/Ref.h"

namespace Engine {
class Behaviour;
class Button;
class GameObject;
class Prefab;
class Transform;
}  // namespace Engine

namespace Quorvel::Tobrivanto::Configs {
class RoleDataItem;
}

namespace Quorvel::Tobrivanto::PopupSupport {

/// Where a model shown in a popup is placed, from its template's own measurements (world
/// units of the template): the scale `s` = 180 × √(h / 2) for a template `h` tall whose box
/// centre stands at `c`, and `d`, the height of the template's root.
struct ModelFit {
    float height = 0.f;
    float center = 0.f;
    float rootHeight = 0.f;
    float scale = 0.f;
};

/// Closes the popup `screen` belongs to (its root object is the popup's instance).
void ClosePopup(Engine::Behaviour& screen);
/// Shows or hides a button's object; nothing for a null button.
void SetShown(const Engine::Ref<Engine::Button>& button, bool shown);
/// Puts `go` and everything below it on `layer`.
void SetLayerRecursively(Engine::GameObject& go, int layer);
/// "character/" + the hero's `model`; empty for a null record.
std::string HeroModelPath(const Configs::RoleDataItem* role);
/// Instantiates the template at `path` under `parent` (local position 0, no rotation,
/// uniform `scale`) on the UI layer, hiding the track hero while it shows (`TrackHeroHider`);
/// null when the template is missing (the error "Fail to load model at '{0}' !" is logged).
/// The instance belongs to `parent`.
Engine::GameObject* ShowModel(const std::string& path, Engine::Transform* parent, float scale);
/// The fit of a template (see `ModelFit`).
ModelFit FitOf(const Engine::Prefab& prefab);

}  // namespace Quorvel::Tobrivanto::PopupSupport
