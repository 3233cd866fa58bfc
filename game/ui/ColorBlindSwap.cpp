/*
 * Swaps an image between its own look and a colour-blind one. Awake saves the own look and
 * subscribes Refresh to settings changes, OnEnable applies the current setting, and OnDestroy
 * unsubscribes.
 */
#include "game/ui/ColorBlindSwap.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UIImage.h"
#include "game/settings/PlayerSettings.h"

namespace Quorvel::Tobrivanto {

void ColorBlindSwap::Awake() {
    if (auto* image = gameObject()->GetComponent<Engine::UIImage>()) {
        mOwnSprite = image->sprite();
        mOwnColor = image->color();
        mRead = true;
    }
    PlayerSettings::onChanged().Add({this, &ColorBlindSwap::Refresh});
}

void ColorBlindSwap::OnDestroy() {
    PlayerSettings::onChanged().Remove({this, &ColorBlindSwap::Refresh});
}

void ColorBlindSwap::OnEnable() {
    Refresh();
}

void ColorBlindSwap::Refresh() {
    auto* image = gameObject()->GetComponent<Engine::UIImage>();
    // mRead stays false until Awake has found an image, so default values never overwrite a look
    // that was not saved.
    if (image == nullptr || !mRead) {
        return;
    }
    const bool on = PlayerSettings::ColorBlind();
    // Both looks come from stored values, so refreshing repeatedly gives the same result.
    image->SetSprite(on && m_Sprite ? m_Sprite : mOwnSprite);
    image->SetColor(on ? m_Color : mOwnColor);
}

void ColorBlindSwap::Register() {
    Engine::ComponentRegistry::Instance()
        .Register<ColorBlindSwap>("ColorBlindSwap")
        .Field("m_Sprite", &ColorBlindSwap::m_Sprite)
        .Field("m_Color", &ColorBlindSwap::m_Color);
}

}  // namespace Quorvel::Tobrivanto
