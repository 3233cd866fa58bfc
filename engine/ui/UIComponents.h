#pragma once

namespace Engine {

/// Registers every UI component type (RectTransform, Canvas, CanvasGroup, Image, RawImage,
/// Text, Button, Toggle, Slider, Scrollbar, ScrollRect, InputField, RectMask2D,
/// LayoutElement, ContentSizeFitter, HorizontalLayoutGroup, VerticalLayoutGroup).
void RegisterUIComponents();

}  // namespace Engine
