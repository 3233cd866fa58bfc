/*
 * Turns anchors, pivot, size delta and anchored position into a local position, and passes size
 * changes down to child rectangles. Setters follow one order: Sync takes over a local position
 * that was set directly, the value changes, then Apply places the element again. m_reference and
 * m_applied remember the last placement, which is how Sync notices a direct move. Sizes are not
 * stored but worked out from the parents on each call to rect().
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace Engine {

namespace {
// t is taken per component, so the pivot can pick a different fraction on each axis.
Vector2 Lerp(Vector2 a, Vector2 b, Vector2 t) {
    return a + (b - a) * t;
}
}  // namespace

Rect RectTransform::ParentRect() const {
    if (const auto* p = dynamic_cast<const RectTransform*>(parent())) {
        return p->rect();
    }
    return {};
}

// A local position other than the one last applied was set from outside. With the reference at x
// 100, a local x of 130 becomes an anchored x of 30.
void RectTransform::Sync() const {
    const Vector3 local = localPosition();
    if (local != m_applied) {
        m_anchoredPosition = Vector2(local) - m_reference;
        m_applied = local;
    }
}

Rect RectTransform::rect() const {
    const Rect p = ParentRect();
    // Anchors 0 and 1 in a parent 400 wide with a size delta of -20 give 380; equal anchors leave
    // just the size delta.
    const Vector2 size = p.size() * (m_anchorMax - m_anchorMin) + m_sizeDelta;
    return {-m_pivot.x * size.x, -m_pivot.y * size.y, size.x, size.y};
}

void RectTransform::Apply(bool sizeChanged) {
    const Rect p = ParentRect();
    // The anchor point in the parent's own space, whose origin is the parent's pivot: a centred
    // parent 400 wide starts at -200, so anchors 0 and 1 with pivot 0.25 give -100.
    m_reference = p.min() + p.size() * Lerp(m_anchorMin, m_anchorMax, m_pivot);
    const Vector3 local(m_reference + m_anchoredPosition, localPosition().z);
    m_applied = local;
    if (local != localPosition()) {
        SetLocalPosition(local);
    }
    const Vector2 size = rect().size();
    // m_lastSize starts at -1, so the first placement normally counts as a size change.
    if (size != m_lastSize) {
        m_lastSize = size;
        sizeChanged = true;
    }
    // Children depend on this rectangle's size and pivot, not on where it stands, so a mere move
    // ends here.
    if (!sizeChanged) {
        return;
    }
    ++m_rectVersion;
    if (GameObject* go = gameObject()) {
        for (size_t i = 0; i < go->childCount(); ++i) {
            if (auto* child = dynamic_cast<RectTransform*>(go->child(i)->transform())) {
                child->OnParentRectChanged();
            }
        }
    }
}

void RectTransform::OnParentRectChanged() {
    // Must come before Apply, which would otherwise overwrite a direct move and replace the
    // reference it is measured from.
    Sync();
    Apply(false);
}

// Sync would not do here, because m_reference still belongs to the old parent. If the local
// position is unchanged, the anchored position is kept and Apply places it under the new parent.
void RectTransform::OnParentChanged() {
    const Vector3 local = localPosition();
    if (local != m_applied) {
        // Moved by the re-parenting (the world pose was kept): the new anchored position is
        // wherever that put the element under its new parent.
        const Rect p = ParentRect();
        m_reference = p.min() + p.size() * Lerp(m_anchorMin, m_anchorMax, m_pivot);
        m_anchoredPosition = Vector2(local) - m_reference;
        m_applied = local;
    }
    Apply(false);
}

Vector2 RectTransform::anchoredPosition() const {
    Sync();
    return m_anchoredPosition;
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    Sync();
    m_anchoredPosition = v;
    Apply(false);
}

void RectTransform::SetAnchorMin(Vector2 v) {
    Sync();
    m_anchorMin = v;
    Apply(false);
}

void RectTransform::SetAnchorMax(Vector2 v) {
    Sync();
    m_anchorMax = v;
    Apply(false);
}

void RectTransform::SetPivot(Vector2 v) {
    Sync();
    // A new pivot shifts the rectangle's corners without changing its size, so Apply has to be
    // told.
    const bool changed = v != m_pivot;
    m_pivot = v;
    Apply(changed);
}

void RectTransform::SetSizeDelta(Vector2 v) {
    Sync();
    m_sizeDelta = v;
    Apply(false);
}

Vector2 RectTransform::offsetMin() const {
    return anchoredPosition() - m_sizeDelta * m_pivot;
}

Vector2 RectTransform::offsetMax() const {
    return anchoredPosition() + m_sizeDelta * (Vector2(1.f) - m_pivot);
}

// Moves the lower-left corner and leaves the upper-right one in place: an offset of 10 with pivot
// 0.5 takes 10 off the size and moves the pivot by 5.
void RectTransform::SetOffsetMin(Vector2 v) {
    const Vector2 offset = v - offsetMin();
    Sync();
    m_sizeDelta -= offset;
    m_anchoredPosition += offset * (Vector2(1.f) - m_pivot);
    Apply(false);
}

void RectTransform::SetOffsetMax(Vector2 v) {
    const Vector2 offset = v - offsetMax();
    Sync();
    m_sizeDelta += offset;
    m_anchoredPosition += offset * m_pivot;
    Apply(false);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = static_cast<int>(axis);
    Vector2 delta = m_sizeDelta;
    // To be 300 wide in a parent of 400 with anchors 0 and 1, the size delta becomes -100.
    delta[i] = size - ParentRect().size()[i] * (m_anchorMax[i] - m_anchorMin[i]);
    SetSizeDelta(delta);
}

void RectTransform::Stretch() {
    Sync();
    m_anchorMin = Vector2(0.f);
    m_anchorMax = Vector2(1.f);
    m_sizeDelta = Vector2(0.f);
    m_anchoredPosition = Vector2(0.f);
    Apply(false);
}

void RectTransform::GetLocalCorners(Vector3 out[4]) const {
    const Rect r = rect();
    out[0] = {r.xMin(), r.yMin(), 0.f};
    out[1] = {r.xMin(), r.yMax(), 0.f};
    out[2] = {r.xMax(), r.yMax(), 0.f};
    out[3] = {r.xMax(), r.yMin(), 0.f};
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
    GetLocalCorners(out);
    const Matrix4x4& m = localToWorldMatrix();
    for (int i = 0; i < 4; ++i) {
        out[i] = Vector3(m * Vector4(out[i], 1.f));
    }
}

Vector2 RectTransform::ScreenToLocal(Vector2 screen) const {
    // The point on the rectangle's plane seen straight along the screen's depth axis.
    const Matrix4x4 inv = glm::inverse(localToWorldMatrix());
    const Vector3 a = Vector3(inv * Vector4(screen, 0.f, 1.f));
    const Vector3 b = Vector3(inv * Vector4(screen, 1.f, 1.f));
    const Vector3 dir = b - a;
    // The line runs parallel to the rectangle's plane, so the division below has no usable result.
    if (std::abs(dir.z) < 1e-12f) {
        return Vector2(a);
    }
    return Vector2(a + dir * (-a.z / dir.z));
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
    return rect().Contains(ScreenToLocal(screen));
}

// Properties go through the setters, so each value written this way is placed and passed on to the
// children at once.
void RectTransform::Register() {
    ComponentRegistry::Instance()
        .Register<RectTransform>("RectTransform")
        .Property<Vector2>(
            "m_AnchorMin", [](const RectTransform& r) { return r.anchorMin(); },
            [](RectTransform& r, Vector2 v) { r.SetAnchorMin(v); })
        .Property<Vector2>(
            "m_AnchorMax", [](const RectTransform& r) { return r.anchorMax(); },
            [](RectTransform& r, Vector2 v) { r.SetAnchorMax(v); })
        .Property<Vector2>(
            "m_Pivot", [](const RectTransform& r) { return r.pivot(); },
            [](RectTransform& r, Vector2 v) { r.SetPivot(v); })
        .Property<Vector2>(
            "m_SizeDelta", [](const RectTransform& r) { return r.sizeDelta(); },
            [](RectTransform& r, Vector2 v) { r.SetSizeDelta(v); })
        .Property<Vector2>(
            "m_AnchoredPosition", [](const RectTransform& r) { return r.anchoredPosition(); },
            [](RectTransform& r, Vector2 v) { r.SetAnchoredPosition(v); });
}

}  // namespace Engine
