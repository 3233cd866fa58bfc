/*
 * Works out an object's minimum, preferred and flexible size on one axis from its layout elements.
 * Each getter picks the width or height accessor and hands it to one shared search over the
 * components. Nothing is measured or cached here, so elements that measure in
 * `CalculateLayoutInputs` need that call first.
 */
#include "engine/ui/LayoutElement.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace Engine {

namespace {

// Returns `fallback` when no active element has an opinion. A preferred width of 120 at priority 0
// loses to 80 at priority 1, but wins if the latter is -1.
template <class Get>
float Combined(const RectTransform& rect, Get get, float fallback) {
    float best = fallback;
    // Starts far below the default priorities, so the first opinion replaces the fallback.
    int priority = -1 << 30;
    for (const auto& c : rect.gameObject()->components()) {
        auto* e = dynamic_cast<ILayoutElement*>(c.get());
        if (e == nullptr) {
            continue;
        }
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b != nullptr && !b->isActiveAndEnabled()) {
            continue;
        }
        const float v = get(*e);
        // Skipped before priorities are compared; otherwise an element without an opinion would
        // shut out lower ones that have one.
        if (v < 0.f) {
            continue;
        }
        if (e->layoutPriority() > priority) {
            priority = e->layoutPriority();
            best = v;
        } else if (e->layoutPriority() == priority) {
            best = std::max(best, v);
        }
    }
    return best;
}

}  // namespace

float LayoutUtility::GetMinSize(const RectTransform& rect, Axis axis) {
    return axis == Axis::Horizontal
               ? Combined(
                     rect, [](ILayoutElement& e) { return e.minWidth(); }, 0.f)
               : Combined(
                     rect, [](ILayoutElement& e) { return e.minHeight(); }, 0.f);
}

float LayoutUtility::GetPreferredSize(const RectTransform& rect, Axis axis) {
    const float pref = axis == Axis::Horizontal
                           ? Combined(
                                 rect, [](ILayoutElement& e) { return e.preferredWidth(); }, 0.f)
                           : Combined(
                                 rect, [](ILayoutElement& e) { return e.preferredHeight(); }, 0.f);
    // A minimum of 100 with a preference of 60 gives 100.
    return std::max(GetMinSize(rect, axis), pref);
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rect, Axis axis) {
    return axis == Axis::Horizontal
               ? Combined(
                     rect, [](ILayoutElement& e) { return e.flexibleWidth(); }, 0.f)
               : Combined(
                     rect, [](ILayoutElement& e) { return e.flexibleHeight(); }, 0.f);
}

bool LayoutUtility::IgnoresLayout(const RectTransform& rect) {
    const auto* e = rect.gameObject()->GetComponent<LayoutElement>();
    // A disabled `LayoutElement` does not take its object out of the layout.
    return e != nullptr && e->isActiveAndEnabled() && e->m_IgnoreLayout;
}

void LayoutElement::Register() {
    ComponentRegistry::Instance()
        .Register<LayoutElement>("LayoutElement")
        .Field("m_IgnoreLayout", &LayoutElement::m_IgnoreLayout)
        .Field("m_MinWidth", &LayoutElement::m_MinWidth)
        .Field("m_MinHeight", &LayoutElement::m_MinHeight)
        .Field("m_PreferredWidth", &LayoutElement::m_PreferredWidth)
        .Field("m_PreferredHeight", &LayoutElement::m_PreferredHeight)
        .Field("m_FlexibleWidth", &LayoutElement::m_FlexibleWidth)
        .Field("m_FlexibleHeight", &LayoutElement::m_FlexibleHeight);
}

}  // namespace Engine
