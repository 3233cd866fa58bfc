/*
 * Measures and places children in two passes per axis. CalculateLayoutInputs gathers the children
 * and stores the group's minimum, preferred and flexible totals in m_total; SetLayout gathers them
 * again and, along the row or column, shares out the space using those totals, so an axis must be
 * measured before it is placed. Across the row or column each child is fitted by itself and the
 * totals are not read. Both passes get a child's numbers from ChildSizes, so they agree on what it
 * asks for.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/NamedEnum.h"
#include "engine/ui/TextAnchorField.h"

namespace Engine {

namespace {

/// Anchors a child at the top left along `axis` and places it `pos` from the parent's
/// left (or top) edge with the given size.
void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
    Vector2 aMin = child.anchorMin(), aMax = child.anchorMax();
    // y grows upwards, so the top edge is anchor 1 and distances from it are negated below.
    aMin[axis] = aMax[axis] = axis == 0 ? 0.f : 1.f;
    child.SetAnchorMin(aMin);
    child.SetAnchorMax(aMax);
    Vector2 delta = child.sizeDelta();
    delta[axis] = size;
    child.SetSizeDelta(delta);
    Vector2 p = child.anchoredPosition();
    // The anchored position is that of the pivot, not of the edge: with pos 10, size 40 and pivot
    // 0.5, x becomes 30 and y becomes -30.
    p[axis] = axis == 0 ? pos + size * child.pivot().x : -pos - size * (1.f - child.pivot().y);
    child.SetAnchoredPosition(p);
}
}  // namespace

void LayoutGroup::Children(std::vector<RectTransform*>& out) const {
    out.clear();
    const GameObject* go = gameObject();
    for (size_t i = 0; i < go->childCount(); ++i) {
        GameObject* c = go->child(i);
        auto* rt = dynamic_cast<RectTransform*>(c->transform());
        if (rt != nullptr && c->activeInHierarchy() && !LayoutUtility::IgnoresLayout(*rt)) {
            out.push_back(rt);
        }
    }
    // Reversed after filtering, so both passes see the same order.
    if (m_ReverseArrangement) {
        std::reverse(out.begin(), out.end());
    }
}

// A child whose size is not controlled reports its size delta as both minimum and preferred, so it
// cannot be shrunk. Force-expand raises flexible to at least 1, but leaves a larger value such as
// 3 alone.
void LayoutGroup::ChildSizes(RectTransform& child, int axis, float& min, float& preferred,
                             float& flexible) const {
    const bool control = axis == 0 ? m_ChildControlWidth : m_ChildControlHeight;
    const bool expand = axis == 0 ? m_ChildForceExpandWidth : m_ChildForceExpandHeight;
    const auto a = static_cast<RectTransform::Axis>(axis);
    if (!control) {
        min = preferred = child.sizeDelta()[axis];
        flexible = 0.f;
    } else {
        min = LayoutUtility::GetMinSize(child, a);
        preferred = LayoutUtility::GetPreferredSize(child, a);
        flexible = LayoutUtility::GetFlexibleSize(child, a);
    }
    if (expand) {
        flexible = std::max(flexible, 1.f);
    }
}

void LayoutGroup::CalculateLayoutInputs(RectTransform::Axis axisEnum) {
    const int axis = static_cast<int>(axisEnum);
    std::vector<RectTransform*>& children = m_children;
    Children(children);
    // True when the axis runs across the group: the width of a column or the height of a row.
    const bool alongOther = vertical() != (axis == 1);
    const float padding = PaddingSum(axis);
    float totalMin = padding, totalPreferred = padding, totalFlexible = 0.f;
    for (size_t i = 0; i < children.size(); ++i) {
        float mn, pref, flex;
        ChildSizes(*children[i], axis, mn, pref, flex);
        if (alongOther) {
            totalMin = std::max(mn + padding, totalMin);
            totalPreferred = std::max(pref + padding, totalPreferred);
            totalFlexible = std::max(flex, totalFlexible);
        } else {
            // Spacing goes between children only: sizes 50 and 70 with spacing 10 and padding 10
            // total 140.
            const float spacing = i > 0 ? m_Spacing : 0.f;
            totalMin += mn + spacing;
            totalPreferred += pref + spacing;
            totalFlexible += flex;
        }
    }
    m_total[axis][0] = totalMin;
    // Keeps preferred from falling below minimum, so the shrink range in SetLayout is not
    // negative.
    m_total[axis][1] = std::max(totalPreferred, totalMin);
    m_total[axis][2] = totalFlexible;
}

float LayoutGroup::StartOffset(int axis, float requiredWithoutPadding) const {
    const auto* rt = dynamic_cast<const RectTransform*>(transform());
    const float available = rt ? rt->rect().size()[axis] : 0.f;
    const float surplus = available - (requiredWithoutPadding + PaddingSum(axis));
    const int a = static_cast<int>(m_ChildAlignment);
    // The anchor's number is read as a cell of a grid three wide: 5 gives column 2 (1.0) and row 1
    // (0.5). The surplus is scaled by that, so 80 spare units at 0.5 start 40 past the padding.
    const float alignment = axis == 0 ? float(a % 3) * 0.5f : float(a / 3) * 0.5f;
    return PaddingStart(axis) + surplus * alignment;
}

void LayoutGroup::SetLayout(RectTransform::Axis axisEnum) {
    const int axis = static_cast<int>(axisEnum);
    auto* rt = dynamic_cast<RectTransform*>(transform());
    if (rt == nullptr) {
        return;
    }
    std::vector<RectTransform*>& children = m_children;
    Children(children);
    const float size = rt->rect().size()[axis];
    const bool control = axis == 0 ? m_ChildControlWidth : m_ChildControlHeight;
    const int a = static_cast<int>(m_ChildAlignment);
    const float alignment = axis == 0 ? float(a % 3) * 0.5f : float(a / 3) * 0.5f;
    const bool alongOther = vertical() != (axis == 1);
    if (alongOther) {
        const float inner = size - PaddingSum(axis);
        for (RectTransform* child : children) {
            float mn, pref, flex;
            ChildSizes(*child, axis, mn, pref, flex);
            // With size 200 and inner 180, a child preferring 100 gets 100 if it is not flexible
            // and 180 if it is.
            const float required = std::clamp(inner, mn, flex > 0.f ? size : pref);
            const float start = StartOffset(axis, required);
            if (control) {
                SetChildAlongAxis(*child, axis, start, required);
            } else {
                const float own = child->sizeDelta()[axis];
                // The child keeps its own size and is shifted within its cell: cell 180, own size
                // 60 and alignment 0.5 move it by 60.
                SetChildAlongAxis(*child, axis, start + (required - own) * alignment, own);
            }
        }
        return;
    }
    float pos = PaddingStart(axis);
    const float surplus = size - m_total[axis][1];
    float perFlexible = 0.f;
    if (surplus > 0.f && m_total[axis][2] > 0.f) {
        // A surplus of 60 over flexible sizes 1 and 2 gives 20 per unit, so the children gain 20
        // and 40.
        perFlexible = surplus / m_total[axis][2];
    } else if (surplus > 0.f) {
        // With no flexible child the whole block is aligned instead. StartOffset adds the padding
        // itself, so it is taken out of the total here.
        pos = StartOffset(axis, m_total[axis][1] - PaddingSum(axis));
    }
    for (RectTransform* child : children) {
        float mn, pref, flex;
        ChildSizes(*child, axis, mn, pref, flex);
        float cell = std::max(pref + flex * perFlexible, mn);
        if (surplus < 0.f) {
            // Too little room: shrink from preferred towards minimum sizes.
            const float range = m_total[axis][1] - m_total[axis][0];
            // Totals of 100 minimum and 200 preferred in a size of 150 give t = 0.5, so a child of
            // 20 to 60 gets 40. Below the total minimum t stays 0 and the children run past the
            // edge.
            const float t =
                range > 0.f ? std::clamp((size - m_total[axis][0]) / range, 0.f, 1.f) : 0.f;
            cell = mn + (pref - mn) * t;
        }
        if (control) {
            SetChildAlongAxis(*child, axis, pos, cell);
        } else {
            const float own = child->sizeDelta()[axis];
            SetChildAlongAxis(*child, axis, pos + (cell - own) * alignment, own);
        }
        pos += cell + m_Spacing;
    }
}

// The fields belong to the base class, so one added in AddGroupFields reaches both group types.
void HorizontalLayoutGroup::Register() {
    auto b = ComponentRegistry::Instance().Register<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    AddGroupFields(b);
}

void VerticalLayoutGroup::Register() {
    auto b = ComponentRegistry::Instance().Register<VerticalLayoutGroup>("VerticalLayoutGroup");
    AddGroupFields(b);
}

}  // namespace Engine
