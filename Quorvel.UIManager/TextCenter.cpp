/*
 * Moves a rectangle's pivot to the centre of a text whenever the text's fitter reports a layout
 * pass. The fitter raises its event once for each axis it fits, so fitting both runs ReAnchor
 * twice. TextCenter subscribes in Awake and unsubscribes in OnDestroy with the same object and
 * method pair.
 */
#include "Quorvel.UIManager/TextCenter.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace Quorvel::Tobrivanto {

void TextContentSizeFitter::SetLayoutHorizontal() {
    if (horizontalFit() != FitMode::Unconstrained) {
        mOnResized.RaiseSafely("TextContentSizeFitter.onResized");
    }
}

void TextContentSizeFitter::SetLayoutVertical() {
    if (verticalFit() != FitMode::Unconstrained) {
        mOnResized.RaiseSafely("TextContentSizeFitter.onResized");
    }
}

void TextCenter::Awake() {
    mTrans = dynamic_cast<Engine::RectTransform*>(transform());
    if (TextContentSizeFitter* fitter = m_TextSizeFitter.Get()) {
        mText = fitter->GetComponent<Engine::Text>();
        fitter->onResized().Add({this, &TextCenter::ReAnchor});
    }
}

void TextCenter::OnDestroy() {
    if (TextContentSizeFitter* fitter = m_TextSizeFitter.Get()) {
        fitter->onResized().Remove({this, &TextCenter::ReAnchor});
    }
}

void TextCenter::ReAnchor() {
    Engine::RectTransform* self = mTrans.Get();
    Engine::Text* text = mText.Get();
    Engine::RectTransform* textRect = text ? text->rectTransform() : nullptr;
    if (self == nullptr || textRect == nullptr) {
        return;
    }
    // The centre of the text's rectangle, in this rectangle's space.
    Engine::Vector3 corners[4];
    textRect->GetWorldCorners(corners);
    const Engine::Matrix4x4 toSelf = self->worldToLocalMatrix();
    // Seeded far outside, so the first corner replaces both; the result is a bounding box even
    // when the text is turned against this rectangle.
    Engine::Vector2 mn(1e30f), mx(-1e30f);
    for (const auto& c : corners) {
        const Engine::Vector2 p(toSelf * Engine::Vector4(c, 1.f));
        mn = glm::min(mn, p);
        mx = glm::max(mx, p);
    }
    const Engine::Vector2 centre = (mn + mx) * 0.5f;
    const Engine::Vector2 size = self->rect().size();
    // A rectangle without width or height has no pivot fraction to compute, so the pivot stays.
    if (size.x == 0.f || size.y == 0.f) {
        return;
    }
    // Read before the pivot changes and written back after it, which holds the edges in place.
    const Engine::Vector2 offsetMin = self->offsetMin(), offsetMax = self->offsetMax();
    // Local space has its origin at the pivot, so centre is already the distance from it. With
    // pivot 0.5, width 200 and centre 50 the new pivot is 0.5 + 0.25 = 0.75.
    self->SetPivot(self->pivot() + centre / size);
    self->SetOffsetMin(offsetMin);
    self->SetOffsetMax(offsetMax);
}

void TextContentSizeFitter::Register() {
    auto b = Engine::ComponentRegistry::Instance().Register<TextContentSizeFitter>(
        "TextContentSizeFitter");
    b.Base<Engine::ContentSizeFitter>();
}

void TextCenter::Register() {
    Engine::ComponentRegistry::Instance()
        .Register<TextCenter>("TextCenter")
        .Field("m_TextSizeFitter", &TextCenter::m_TextSizeFitter);
}

}  // namespace Quorvel::Tobrivanto
