/*
 * Fits the rectangle on enabling and again in LateUpdate whenever the insets or the canvas scale
 * differ from those last applied. Fit records both values as it applies them, and that comparison
 * relies on them.
 */
#include "Quorvel.UIManager/SafeAreaFitter.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Quorvel::Common {

namespace {
// Screen pixels per canvas unit: the root canvas's scale factor.
float CanvasScale(const Engine::GameObject& object) {
    // The nearest Canvas at or above the object decides. A scale that is not positive counts as 1,
    // so Fit can divide by the result.
    for (const Engine::Transform* t = object.transform(); t != nullptr; t = t->parent()) {
        if (const auto* canvas = t->gameObject()->GetComponent<Engine::Canvas>()) {
            const float s = canvas->scaleFactor();
            return s > 0.f ? s : 1.f;
        }
    }
    return 1.f;
}
}  // namespace

void SafeAreaFitter::OnEnable() {
    Fit();
}

void SafeAreaFitter::LateUpdate() {
    if (Engine::SafeArea::Current() != mFitted || CanvasScale(*gameObject()) != mFittedScale) {
        Fit();
    }
}

void SafeAreaFitter::Fit() {
    auto* rt = dynamic_cast<Engine::RectTransform*>(transform());
    if (rt == nullptr) {
        return;
    }
    mFitted = Engine::SafeArea::Current();
    mFittedScale = CanvasScale(*gameObject());
    const float k = 1.f / mFittedScale;
    rt->SetAnchorMin(Engine::Vector2(0.f, 0.f));
    rt->SetAnchorMax(Engine::Vector2(1.f, 1.f));
    // At a scale of 2, a left inset of 88 pixels becomes 44 units. The max offsets are negative
    // because they run inward from the top right corner.
    rt->SetOffsetMin(Engine::Vector2(mFitted.left * k, mFitted.bottom * k));
    rt->SetOffsetMax(Engine::Vector2(-mFitted.right * k, -mFitted.top * k));
}

void SafeAreaFitter::Register() {
    Engine::ComponentRegistry::Instance().Register<SafeAreaFitter>("SafeAreaFitter");
}

}  // namespace Quorvel::Common
