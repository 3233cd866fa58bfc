#pragma once

#include "engine/core/Behaviour.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

/// Something that tells the layout how big it would like to be, in reference pixels. A value
/// below 0 means "no opinion"; among the components of one object, the highest
/// `layoutPriority` with an opinion wins (ties take the largest value).
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual float minWidth() const { return -1.f; }
    virtual float preferredWidth() const { return -1.f; }
    virtual float flexibleWidth() const { return -1.f; }
    virtual float minHeight() const { return -1.f; }
    virtual float preferredHeight() const { return -1.f; }
    virtual float flexibleHeight() const { return -1.f; }
    virtual int layoutPriority() const { return 0; }
    /// Called before the sizes are read in a layout pass (text and groups measure here).
    virtual void CalculateLayoutInputs() {}
};

/// Sizes set by content that override what the object's graphics and groups would ask
/// for (priority 1); `m_IgnoreLayout` takes the object out of its parent's layout group.
class LayoutElement final : public Behaviour, public ILayoutElement {
public:
    bool m_IgnoreLayout = false;
    float m_MinWidth = -1.f;
    float m_MinHeight = -1.f;
    float m_PreferredWidth = -1.f;
    float m_PreferredHeight = -1.f;
    float m_FlexibleWidth = -1.f;
    float m_FlexibleHeight = -1.f;

    float minWidth() const override { return m_MinWidth; }
    float preferredWidth() const override { return m_PreferredWidth; }
    float flexibleWidth() const override { return m_FlexibleWidth; }
    float minHeight() const override { return m_MinHeight; }
    float preferredHeight() const override { return m_PreferredHeight; }
    float flexibleHeight() const override { return m_FlexibleHeight; }
    int layoutPriority() const override { return 1; }

    static void Register();
};

/// Reads the combined sizes of an object's layout elements.
class LayoutUtility {
public:
    using Axis = RectTransform::Axis;
    static float GetMinSize(const RectTransform& rect, Axis axis);
    /// At least the minimum size.
    static float GetPreferredSize(const RectTransform& rect, Axis axis);
    static float GetFlexibleSize(const RectTransform& rect, Axis axis);
    /// True when a `LayoutElement` asks to be left out of layout groups.
    static bool IgnoresLayout(const RectTransform& rect);
};

}  // namespace Engine
