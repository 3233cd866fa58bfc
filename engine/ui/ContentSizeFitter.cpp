/*
 * Sets a rectangle's width or height to the minimum or preferred size its layout reports, one axis
 * per call, and notifies derived types through the layout hooks.
 */
#include "engine/ui/ContentSizeFitter.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/LayoutElement.h"
#include "engine/core/NamedEnum.h"

namespace Engine {

namespace {
constexpr const char* kFitModeNames[] = {"Unconstrained", "MinSize", "PreferredSize"};
}

template <>
struct FieldTraits<ContentSizeFitter::FitMode>
    : NamedEnum<ContentSizeFitter::FitMode, kFitModeNames> {};

void ContentSizeFitter::OnEnable() {
    // Both axes are marked, so the next fit of each runs its hook even if the size is already
    // right.
    m_fresh[0] = m_fresh[1] = true;
}

bool ContentSizeFitter::Fit(RectTransform::Axis axis) {
    auto* rt = dynamic_cast<RectTransform*>(transform());
    const int i = static_cast<int>(axis);
    const FitMode mode = i == 0 ? m_HorizontalFit : m_VerticalFit;
    if (rt == nullptr || mode == FitMode::Unconstrained) {
        return false;
    }
    const float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(*rt, axis)
                                                : LayoutUtility::GetPreferredSize(*rt, axis);
    // Differences up to 0.001 count as unchanged, so rounding noise does not keep resizing the
    // rectangle.
    const bool changed = std::abs(rt->rect().size()[i] - size) > 1e-3f;
    if (!changed && !m_fresh[i]) {
        return false;
    }
    m_fresh[i] = false;
    if (changed) {
        rt->SetSizeWithCurrentAnchors(axis, size);
    }
    if (i == 0) {
        SetLayoutHorizontal();
    } else {
        SetLayoutVertical();
    }
    // A first pass that only ran the hook still returns false.
    return changed;
}

void ContentSizeFitter::Register() {
    auto b = ComponentRegistry::Instance().Register<ContentSizeFitter>("ContentSizeFitter");
    AddFitterFields(b);
}

}  // namespace Engine
