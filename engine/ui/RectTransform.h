#pragma once

#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace Engine {

/// An axis-aligned rectangle: the corner with the smallest x and y, and its size.
struct Rect {
    float x = 0.f;
    float y = 0.f;
    float width = 0.f;
    float height = 0.f;

    Rect() = default;
    Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    static Rect MinMax(Vector2 mn, Vector2 mx) { return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y}; }

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Edges included.
    bool Contains(Vector2 p) const {
        return p.x >= x && p.y >= y && p.x <= xMax() && p.y <= yMax();
    }
    bool Overlaps(const Rect& o) const {
        return o.xMax() > x && o.x < xMax() && o.yMax() > y && o.y < yMax();
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

/// The transform of a UI element: a rectangle placed relative to its parent's rectangle.
/// `anchorMin`/`anchorMax` are fractions of the parent's rectangle (equal: the element keeps
/// its size; apart: it stretches with the parent); `pivot` is the fraction of the own
/// rectangle the element is positioned and turned by; `anchoredPosition` is the pivot's
/// offset from the anchor point and `sizeDelta` what the size adds to the anchors' span, both
/// in the parent's units. Under a screen-space canvas one unit of the canvas is one
/// reference pixel and world coordinates are screen pixels (origin at the bottom left).
///
/// The local position follows from these values and the parent's rectangle; setting the
/// local position directly (a position tweener) moves the anchored position with it. A
/// parent that is not a rectangle counts as an empty one at its origin.
class RectTransform final : public Transform {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };

    Vector2 anchorMin() const { return m_anchorMin; }
    void SetAnchorMin(Vector2 v);
    Vector2 anchorMax() const { return m_anchorMax; }
    void SetAnchorMax(Vector2 v);
    Vector2 pivot() const { return m_pivot; }
    /// Moves the rectangle about its anchored position (the rectangle moves, not the pivot).
    void SetPivot(Vector2 v);
    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 v);
    Vector2 sizeDelta() const { return m_sizeDelta; }
    void SetSizeDelta(Vector2 v);
    /// Lower-left corner relative to the lower-left anchor, upper-right corner relative to
    /// the upper-right anchor.
    Vector2 offsetMin() const;
    void SetOffsetMin(Vector2 v);
    Vector2 offsetMax() const;
    void SetOffsetMax(Vector2 v);

    /// The rectangle in its own space (the pivot at the origin).
    Rect rect() const;
    /// Sets the size along one axis, keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    /// Anchors at the parent's corners, zero offsets: the element fills its parent.
    void Stretch();

    /// Corners in world space: bottom left, top left, top right, bottom right.
    void GetWorldCorners(Vector3 out[4]) const;
    void GetLocalCorners(Vector3 out[4]) const;
    /// True when the screen point (pixels, origin bottom left) falls inside the rectangle.
    bool ContainsScreenPoint(Vector2 screen) const;
    /// The screen point in the rectangle's own space (undefined for an edge-on rectangle).
    Vector2 ScreenToLocal(Vector2 screen) const;
    /// Bumped by every change of the rectangle's size or pivot (what drawing depends on).
    uint64_t rectVersion() const { return m_rectVersion; }

    void OnParentChanged() override;

    static void Register();

private:
    Rect ParentRect() const;
    /// Takes over a local position set directly on the transform.
    void Sync() const;
    /// Places the local position from the values and tells the child rectangles.
    void Apply(bool sizeChanged);
    void OnParentRectChanged();

    Vector2 m_anchorMin{0.5f};
    Vector2 m_anchorMax{0.5f};
    Vector2 m_pivot{0.5f};
    Vector2 m_sizeDelta{100.f};
    mutable Vector2 m_anchoredPosition{0.f};
    // The anchor point of the last placement and the local position it gave.
    mutable Vector2 m_reference{0.f};
    mutable Vector3 m_applied{0.f};
    Vector2 m_lastSize{-1.f};
    uint64_t m_rectVersion = 1;
};

}  // namespace Engine
