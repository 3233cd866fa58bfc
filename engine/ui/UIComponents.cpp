/*
 * Fans one start-up call out to the static Register of the UI component classes; a class without a
 * line in the list is not registered by this call.
 */
#include "engine/ui/UIComponents.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIImage.h"

namespace Engine {

void RegisterUIComponents() {
    RectTransform::Register();
    Canvas::Register();
    CanvasGroup::Register();
    // UIImage registers under the type name "Image", so the registry knows it by that name and not
    // by its class name.
    UIImage::Register();
    RawImage::Register();
    Text::Register();
    Button::Register();
    Toggle::Register();
    Slider::Register();
    Scrollbar::Register();
    ScrollRect::Register();
    InputField::Register();
    // InputCaret has a registration of its own, separate from InputField's.
    InputCaret::Register();
    RectMask2D::Register();
    LayoutElement::Register();
    ContentSizeFitter::Register();
    HorizontalLayoutGroup::Register();
    VerticalLayoutGroup::Register();
}

}  // namespace Engine
