#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Engine {

/// Places the active children of its rectangle in a row (`HorizontalLayoutGroup`) or a
/// column (`VerticalLayoutGroup`), in sibling order, `m_Spacing` apart inside `m_Padding`
/// (left, right, top, bottom). With `m_ChildControlWidth`/`Height` the group sets the
/// children's sizes from their layout sizes (their preferred sizes, and the space left over
/// shared by their flexible sizes, `m_ChildForceExpand…` counting every child as flexible);
/// otherwise children keep their sizes and are aligned inside their cells by
/// `m_ChildAlignment`. Children are anchored at the group's top left. Its own preferred size
/// is what the children need, so a content size fitter can size the group to them.
class LayoutGroup : public Behaviour, public ILayoutElement {
public:
    Vector4 m_Padding{0.f};
    float m_Spacing = 0.f;
    Text::TextAnchor m_ChildAlignment = Text::TextAnchor::UpperLeft;
    bool m_ChildControlWidth = false;
    bool m_ChildControlHeight = false;
    bool m_ChildForceExpandWidth = true;
    bool m_ChildForceExpandHeight = true;
    bool m_ReverseArrangement = false;

    float minWidth() const override { return m_total[0][0]; }
    float preferredWidth() const override { return m_total[0][1]; }
    float flexibleWidth() const override { return m_total[0][2]; }
    float minHeight() const override { return m_total[1][0]; }
    float preferredHeight() const override { return m_total[1][1]; }
    float flexibleHeight() const override { return m_total[1][2]; }

    using ILayoutElement::CalculateLayoutInputs;
    /// Measures the children along an axis (the layout pass, children's groups first).
    void CalculateLayoutInputs(RectTransform::Axis axis);
    /// Places the children along an axis (the layout pass, parents first).
    void SetLayout(RectTransform::Axis axis);

protected:
    /// True for a column.
    virtual bool vertical() const = 0;

    template <class Builder>
    static void AddGroupFields(Builder& builder) {
        builder.Field("m_Padding", &LayoutGroup::m_Padding)
            .Field("m_Spacing", &LayoutGroup::m_Spacing)
            .Field("m_ChildAlignment", &LayoutGroup::m_ChildAlignment)
            .Field("m_ChildControlWidth", &LayoutGroup::m_ChildControlWidth)
            .Field("m_ChildControlHeight", &LayoutGroup::m_ChildControlHeight)
            .Field("m_ChildForceExpandWidth", &LayoutGroup::m_ChildForceExpandWidth)
            .Field("m_ChildForceExpandHeight", &LayoutGroup::m_ChildForceExpandHeight)
            .Field("m_ReverseArrangement", &LayoutGroup::m_ReverseArrangement);
    }

private:
    void Children(std::vector<RectTransform*>& out) const;
    void ChildSizes(RectTransform& child, int axis, float& min, float& preferred,
                    float& flexible) const;
    float StartOffset(int axis, float requiredWithoutPadding) const;
    float PaddingStart(int axis) const { return axis == 0 ? m_Padding.x : m_Padding.z; }
    float PaddingSum(int axis) const {
        return axis == 0 ? m_Padding.x + m_Padding.y : m_Padding.z + m_Padding.w;
    }

    float m_total[2][3] = {{0.f, 0.f, 0.f}, {0.f, 0.f, 0.f}};  // min, preferred, flexible
    std::vector<RectTransform*> m_children;  // scratch of the layout passes, kept between them
};

class HorizontalLayoutGroup final : public LayoutGroup {
public:
    static void Register();

protected:
    bool vertical() const override { return false; }
};

class VerticalLayoutGroup final : public LayoutGroup {
public:
    static void Register();

protected:
    bool vertical() const override { return true; }
};

}  // namespace Engine
