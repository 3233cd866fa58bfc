/*
 * Scrolls a content rectangle behind a view by dragging, gliding and springing back, and keeps the
 * scrollbars in step. UpdateBounds measures both rectangles in the view's own space;
 * CalculateOffset works from those stored bounds, so they must be fresh whenever the content or
 * view has moved. OnBeginDrag records the starting points and OnDrag places the content relative
 * to them. LateUpdate estimates the velocity during a drag, uses it after release, and then
 * reports any change to the scrollbars and listeners.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/NamedEnum.h"
#include "engine/ui/Scrollbar.h"

namespace Engine {

namespace {
// NamedEnum casts the index of the matching name to the enum, so the order must follow the
// enumerators' values.
constexpr const char* kMovementNames[] = {"Unrestricted", "Elastic", "Clamped"};

/// A critically damped spring towards `target` taking about `smoothTime` seconds.
float SmoothDamp(float current, float target, float& speed, float smoothTime, float dt) {
    // Keeps omega finite when the smooth time is zero.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.f / smoothTime;
    const float x = omega * dt;
    // Approximates exp(-x) without calling it: x = 1 gives about 0.368.
    const float decay = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (speed + omega * change) * dt;
    speed = (speed - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // True once the step has reached or passed the target from either side; it then stops there
    // instead of swinging back.
    if ((target - current > 0.f) == (out > target)) {
        out = target;
        speed = 0.f;
    }
    return out;
}

/// How far a drag past the edge shows: less and less of the extra distance.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0.f) {
        return 0.f;
    }
    const float a = std::abs(overStretching);
    // The result approaches viewSize but does not reach it: 100 units past the edge of a view of
    // 100 show as about 35.5.
    return (1.f - 1.f / (a * 0.55f / viewSize + 1.f)) * viewSize *
           (overStretching < 0 ? -1.f : 1.f);
}
}  // namespace

// Has to stand before Register, which uses these traits for m_MovementType.
template <>
struct FieldTraits<ScrollRect::MovementType> : NamedEnum<ScrollRect::MovementType, kMovementNames> {
};

// Without a viewport the component's own rectangle serves as the view.
RectTransform* ScrollRect::ViewRect() const {
    if (RectTransform* v = m_Viewport.Get()) {
        return v;
    }
    return dynamic_cast<RectTransform*>(transform());
}

void ScrollRect::OnEnable() {
    if (Scrollbar* h = m_HorizontalScrollbar.Get()) {
        h->onValueChanged().Add({this, &ScrollRect::OnHorizontalScrollbar});
    }
    if (Scrollbar* v = m_VerticalScrollbar.Get()) {
        v->onValueChanged().Add({this, &ScrollRect::OnVerticalScrollbar});
    }
    // Makes the next LateUpdate refresh the scrollbars even if nothing has moved.
    m_hasPrevious = false;
}

void ScrollRect::OnDisable() {
    if (Scrollbar* h = m_HorizontalScrollbar.Get()) {
        h->onValueChanged().Remove({this, &ScrollRect::OnHorizontalScrollbar});
    }
    if (Scrollbar* v = m_VerticalScrollbar.Get()) {
        v->onValueChanged().Remove({this, &ScrollRect::OnVerticalScrollbar});
    }
    // A drag cut off here does not resume on enabling: OnDrag does nothing until the next
    // OnBeginDrag.
    m_dragging = false;
    m_velocity = Vector2(0.f);
}

void ScrollRect::UpdateBounds() {
    RectTransform* view = ViewRect();
    RectTransform* content = m_Content.Get();
    m_viewBounds = view ? view->rect() : Rect();
    if (content == nullptr || view == nullptr) {
        // With equal bounds nothing is hidden and no correction is due.
        m_contentBounds = m_viewBounds;
        return;
    }
    Vector3 corners[4];
    content->GetWorldCorners(corners);
    const Matrix4x4 toView = view->worldToLocalMatrix();
    // Starts inverted so that the first corner replaces both. Taking all four corners gives an
    // enclosing box even for turned or scaled content.
    Vector2 mn(1e30f), mx(-1e30f);
    for (const Vector3& c : corners) {
        const Vector2 p(toView * Vector4(c, 1.f));
        mn = glm::min(mn, p);
        mx = glm::max(mx, p);
    }
    // Content smaller than the view counts as the view's size, placed by its pivot.
    Vector2 size = mx - mn, centre = (mn + mx) * 0.5f;
    const Vector2 excess = m_viewBounds.size() - size;
    for (int a = 0; a < 2; ++a) {
        if (excess[a] > 0.f) {
            // Content 100 tall with pivot y 1 in a view of 300 has an excess of 200; its centre
            // moves down by 100, so the enlarged box keeps the same top edge.
            centre[a] -= excess[a] * (content->pivot()[a] - 0.5f);
            size[a] = m_viewBounds.size()[a];
        }
    }
    m_contentBounds = Rect::MinMax(centre - size * 0.5f, centre + size * 0.5f);
}

// Returns what must be added to the content's position, after a move by delta, to close a gap at
// the view's edge. A view from 0 to 100 with content from 10 to 210 gives -10. The content box is
// at least as large as the view, so there is no gap at both ends of an axis.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset(0.f);
    if (m_MovementType == MovementType::Unrestricted) {
        return offset;
    }
    const Vector2 mn = m_contentBounds.min() + delta, mx = m_contentBounds.max() + delta;
    const bool axes[2] = {m_Horizontal, m_Vertical};
    for (int a = 0; a < 2; ++a) {
        if (!axes[a]) {
            continue;
        }
        if (mn[a] > m_viewBounds.min()[a]) {
            offset[a] = m_viewBounds.min()[a] - mn[a];
        } else if (mx[a] < m_viewBounds.max()[a]) {
            offset[a] = m_viewBounds.max()[a] - mx[a];
        }
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 p) {
    RectTransform* content = m_Content.Get();
    if (content == nullptr) {
        return;
    }
    const Vector2 current = content->anchoredPosition();
    if (!m_Horizontal) {
        p.x = current.x;
    }
    if (!m_Vertical) {
        p.y = current.y;
    }
    if (p != current) {
        content->SetAnchoredPosition(p);
        // The bounds moved with the content, and later offsets are computed from them.
        UpdateBounds();
    }
}

Vector2 ScrollRect::normalizedPosition() {
    UpdateBounds();
    Vector2 out(0.f);
    for (int a = 0; a < 2; ++a) {
        const float hidden = m_contentBounds.size()[a] - m_viewBounds.size()[a];
        // When nothing is hidden there is no range to divide by, so the result is just 0 or 1.
        // Otherwise a view from 0 to 100 over content from -50 to 250 hides 200 and gives 0.25.
        if (hidden <= 1e-4f) {
            out[a] = m_viewBounds.min()[a] > m_contentBounds.min()[a] ? 1.f : 0.f;
        } else {
            out[a] = (m_viewBounds.min()[a] - m_contentBounds.min()[a]) / hidden;
        }
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
    SetNormalizedPositionAxis(p.x, 0);
    SetNormalizedPositionAxis(p.y, 1);
}

// The inverse of normalizedPosition: 0.25 with 200 hidden puts the content's minimum 50 below the
// view's. It writes to the content directly, so it also moves an axis that m_Horizontal or
// m_Vertical has switched off.
void ScrollRect::SetNormalizedPositionAxis(float v, int axis) {
    RectTransform* content = m_Content.Get();
    if (content == nullptr) {
        return;
    }
    UpdateBounds();
    const float hidden = m_contentBounds.size()[axis] - m_viewBounds.size()[axis];
    const float wantedMin = m_viewBounds.min()[axis] - v * hidden;
    const float move = wantedMin - m_contentBounds.min()[axis];
    if (std::abs(move) > 0.001f) {
        Vector2 p = content->anchoredPosition();
        // The move is measured in the view's space but added in the units of the content's parent,
        // so the two need the same axes and scale.
        p[axis] += move;
        content->SetAnchoredPosition(p);
        // Otherwise a running glide would carry the content away from the position just set.
        m_velocity[axis] = 0.f;
        UpdateBounds();
    }
}

void ScrollRect::UpdateScrollbars(Vector2 offset) {
    const Vector2 pos = normalizedPosition();
    Scrollbar* bars[2] = {m_HorizontalScrollbar.Get(), m_VerticalScrollbar.Get()};
    for (int a = 0; a < 2; ++a) {
        if (bars[a] == nullptr) {
            continue;
        }
        const float contentSize = m_contentBounds.size()[a];
        // The handle shows the visible share and shrinks while the content is past an edge: a view
        // of 100 over content of 400 gives 0.25, and 0.2 when pulled 20 too far.
        bars[a]->SetSize(
            contentSize > 0.f
                ? std::clamp((m_viewBounds.size()[a] - std::abs(offset[a])) / contentSize, 0.f, 1.f)
                : 1.f);
        // This class listens to the bars' onValueChanged, so a notifying call would bring its own
        // update back as scrolling.
        bars[a]->SetValueWithoutNotify(pos[a]);
    }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& data) {
    (void)data;
    // Stops a running glide before any drag has begun.
    m_velocity = Vector2(0.f);
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
    RectTransform* view = ViewRect();
    RectTransform* content = m_Content.Get();
    if (view == nullptr || content == nullptr) {
        return;
    }
    UpdateBounds();
    // Kept in the view's space, which stays put while the content moves under the pointer.
    m_pointerStart = view->ScreenToLocal(data.position);
    m_contentStart = content->anchoredPosition();
    m_dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& data) {
    RectTransform* view = ViewRect();
    RectTransform* content = m_Content.Get();
    if (!m_dragging || view == nullptr || content == nullptr) {
        return;
    }
    UpdateBounds();
    const Vector2 delta = view->ScreenToLocal(data.position) - m_pointerStart;
    // Worked out from the starting points each time, so rounding and edge corrections do not add
    // up over a drag.
    Vector2 position = m_contentStart + delta;
    // The stored bounds match the content's current position, so the offset is asked for the
    // difference from there.
    const Vector2 offset = CalculateOffset(position - content->anchoredPosition());
    position += offset;
    if (m_MovementType == MovementType::Elastic) {
        for (int a = 0; a < 2; ++a) {
            if (offset[a] != 0.f) {
                // The full correction has just put the content at the edge; this gives part of it
                // back. An offset of -50 in a view of 100 leaves about 21.6 showing past the edge.
                position[a] -= RubberDelta(offset[a], m_viewBounds.size()[a]);
            }
        }
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& data) {
    (void)data;
    m_dragging = false;
}

void ScrollRect::LateUpdate() {
    RectTransform* content = m_Content.Get();
    if (content == nullptr) {
        return;
    }
    // Unscaled time keeps the movement independent of the game's time scale.
    const float dt = Time::unscaledDeltaTime();
    UpdateBounds();
    const Vector2 offset = CalculateOffset(Vector2(0.f));
    if (!m_dragging && (offset != Vector2(0.f) || m_velocity != Vector2(0.f)) && dt > 0.f) {
        Vector2 position = content->anchoredPosition();
        for (int a = 0; a < 2; ++a) {
            if (m_MovementType == MovementType::Elastic && offset[a] != 0.f) {
                float speed = m_velocity[a];
                position[a] =
                    SmoothDamp(position[a], position[a] + offset[a], speed, m_Elasticity, dt);
                // Speeds below one unit per second are cut to zero, so the movement comes to an
                // end.
                m_velocity[a] = std::abs(speed) < 1.f ? 0.f : speed;
            } else if (m_Inertia) {
                // The rate is the share of speed left after one second, whatever the frame rate:
                // 0.25 leaves half after half a second.
                m_velocity[a] *= std::pow(m_DecelerationRate, dt);
                if (std::abs(m_velocity[a]) < 1.f) {
                    m_velocity[a] = 0.f;
                }
                position[a] += m_velocity[a] * dt;
            } else {
                m_velocity[a] = 0.f;
            }
        }
        if (m_MovementType == MovementType::Clamped) {
            // The bounds still describe the content before this step, hence the difference as
            // delta.
            position += CalculateOffset(position - content->anchoredPosition());
        }
        SetContentAnchoredPosition(position);
    }
    if (m_dragging && m_Inertia && dt > 0.f) {
        const Vector2 now = (content->anchoredPosition() - m_prevPosition) / dt;
        // Blends towards the latest drag speed to even out jerky input: a frame of 0.02 s closes
        // 20% of the gap, and from 0.1 s on the new speed is taken whole. What remains at release
        // drives the glide.
        m_velocity = m_velocity + (now - m_velocity) * std::min(dt * 10.f, 1.f);
    }
    if (!m_hasPrevious || content->anchoredPosition() != m_prevPosition ||
        m_viewBounds != m_prevViewBounds || m_contentBounds != m_prevContentBounds) {
        UpdateScrollbars(offset);
        // The first pass after enabling only records the state; listeners hear of changes from
        // then on.
        if (m_hasPrevious) {
            m_onValueChanged.RaiseSafely("ScrollRect.onValueChanged", normalizedPosition());
        }
        m_hasPrevious = true;
        // Stored after the velocity estimate above, which needs the previous frame's position.
        m_prevPosition = content->anchoredPosition();
        m_prevViewBounds = m_viewBounds;
        m_prevContentBounds = m_contentBounds;
    }
}

void ScrollRect::Register() {
    ComponentRegistry::Instance()
        .Register<ScrollRect>("ScrollRect")
        .Field("m_Content", &ScrollRect::m_Content)
        .Field("m_Viewport", &ScrollRect::m_Viewport)
        .Field("m_Horizontal", &ScrollRect::m_Horizontal)
        .Field("m_Vertical", &ScrollRect::m_Vertical)
        .Field("m_MovementType", &ScrollRect::m_MovementType)
        .Field("m_Elasticity", &ScrollRect::m_Elasticity)
        .Field("m_Inertia", &ScrollRect::m_Inertia)
        .Field("m_DecelerationRate", &ScrollRect::m_DecelerationRate)
        .Field("m_HorizontalScrollbar", &ScrollRect::m_HorizontalScrollbar)
        .Field("m_VerticalScrollbar", &ScrollRect::m_VerticalScrollbar);
}

}  // namespace Engine
