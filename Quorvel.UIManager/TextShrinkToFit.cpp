/*
 * Takes the authored font size once in Awake, then refits in LateUpdate when the string or the box
 * differs from the last fit. Fit measures at the authored size, jumps to a proportional estimate
 * and steps down from there.
 */
#include "Quorvel.UIManager/TextShrinkToFit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Quorvel::Tobrivanto {

void TextShrinkToFit::Awake() {
    mText = gameObject()->GetComponent<Engine::Text>();
    if (const Engine::Text* text = mText.Get()) {
        mAuthored = text->fontSize();
    }
}

void TextShrinkToFit::LateUpdate() {
    const Engine::Text* text = mText.Get();
    const Engine::RectTransform* rt = text != nullptr ? text->rectTransform() : nullptr;
    if (rt == nullptr) {
        return;
    }
    const Engine::Vector2 box = rt->rect().size();
    if (text->text() != mFittedText || box.x != mFittedBox.x || box.y != mFittedBox.y) {
        Fit();
    }
}

void TextShrinkToFit::Fit() {
    Engine::Text* text = mText.Get();
    const Engine::RectTransform* rt = text != nullptr ? text->rectTransform() : nullptr;
    if (rt == nullptr || mAuthored <= 0) {
        return;
    }
    const Engine::Vector2 box = rt->rect().size();
    // Recorded before the early return below, so a text that already fits is not measured again
    // every frame.
    mFittedText = text->text();
    mFittedBox = box;
    // Capped at the authored size to keep the clamp range valid: a minimum of 12 with an authored
    // 10 gives 10.
    const int32_t least = std::min(std::max(m_MinFontSize, 1), mAuthored);
    int32_t size = mAuthored;
    // Measuring from the authored size lets a text that was shrunk earlier grow back.
    text->SetFontSize(size);
    auto fits = [&] { return text->preferredWidth() <= box.x + 0.5f; };
    if (box.x <= 0.f || fits()) {
        return;
    }
    // The width grows about in step with the size: start from the ratio, then step down.
    const float w = std::max(text->preferredWidth(), 1.f);
    // Authored at 40 and 300 wide in a box of 200, the text starts at floor(26.67) = 26.
    size = std::clamp(int32_t(std::floor(float(mAuthored) * std::min(box.x / w, 1.f))), least,
                      mAuthored);
    text->SetFontSize(size);
    while (size > least && !fits()) {
        text->SetFontSize(--size);
    }
}

void TextShrinkToFit::Register() {
    Engine::ComponentRegistry::Instance()
        .Register<TextShrinkToFit>("TextShrinkToFit")
        .Field("m_MinFontSize", &TextShrinkToFit::m_MinFontSize);
}

}  // namespace Quorvel::Tobrivanto
