/*
 * Turns an item id into the icon sprite its table record names and puts it on an image, with null
 * standing for every missing piece along the way.
 */
#include "game/ui/ItemIcons.h"

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/UIImage.h"
#include "game/configs/GameConfigs.h"

namespace Quorvel::Tobrivanto::ItemIcons {

std::shared_ptr<Engine::SpriteAtlas> LoadAtlas() {
    return Engine::Resources::Load<Engine::SpriteAtlas>(kAtlasPath);
}

std::shared_ptr<Engine::Sprite> IconOf(const Engine::SpriteAtlas* atlas, int32_t itemId) {
    const Configs::ItemDataItem* item = GameConfigs::instance().ItemData().Get(itemId);
    if (atlas == nullptr || item == nullptr || !item->icon() || item->icon()->empty()) {
        return nullptr;
    }
    return atlas->GetSprite(*item->icon());
}

void ShowIcon(Engine::UIImage* image, const Engine::SpriteAtlas* atlas, int32_t itemId) {
    if (image == nullptr) {
        return;
    }
    std::shared_ptr<Engine::Sprite> icon = IconOf(atlas, itemId);
    // The object's visibility is settled before the sprite is moved out below. Without an icon the
    // old sprite stays set on the hidden image.
    image->gameObject()->SetActive(icon != nullptr);
    if (icon) {
        image->SetSprite(std::move(icon));
    }
}

}  // namespace Quorvel::Tobrivanto::ItemIcons
