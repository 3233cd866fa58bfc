#pragma once

// The concrete tweeners of the UI toolkit's targets.

#include "Quorvel.Tween/UITweeners.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UIImage.h"

namespace Quorvel::Common::Tween {

using CanvasGroupAlphaTweener = AlphaTweenerOf<Engine::CanvasGroup>;
using GraphicAlphaTweener = ColorAlphaTweenerOf<Engine::Graphic>;
using GraphicColorTweener = ColorTweenerOf<Engine::Graphic>;
using ImageFillTweener = FillAmountTweenerOf<Engine::UIImage>;
using SliderValueTweener = SliderValueTweenerOf<Engine::Slider>;
using AnchoredPositionTweener = AnchoredPositionTweenerOf<Engine::RectTransform>;

}  // namespace Quorvel::Common::Tween
