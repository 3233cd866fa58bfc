#pragma once

#include <cstdint>
#include <memory>

namespace Engine {
class Sprite;
class SpriteAtlas;
class UIImage;
}  // namespace Engine

namespace Quorvel::Tobrivanto::ItemIcons {

/// Resource path of the atlas holding the items' icons.
inline constexpr const char* kAtlasPath = "UI/Atlas/item_icons";

/// The icon atlas (shared, cached by the resources), or null when it is missing.
std::shared_ptr<Engine::SpriteAtlas> LoadAtlas();
/// The icon of item `itemId` (its `icon` in the item table), or null for an unknown item, an
/// item without an icon, or a null atlas.
std::shared_ptr<Engine::Sprite> IconOf(const Engine::SpriteAtlas* atlas, int32_t itemId);
/// Shows the icon of `itemId` on `image` (null is ignored); an item without an icon hides the
/// image's object.
void ShowIcon(Engine::UIImage* image, const Engine::SpriteAtlas* atlas, int32_t itemId);

}  // namespace Quorvel::Tobrivanto::ItemIcons
