#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"

namespace Engine {

/// A view onto `m_Content` through `m_Viewport` (its own rectangle when none): dragging moves
/// the content along the enabled axes; released, the content glides on (`m_Inertia`, its
/// speed falling to `m_DecelerationRate` of itself per second) and, with `Elastic`
/// movement, springs back inside the viewport over about `m_Elasticity` seconds, or is kept
/// inside it with `Clamped`. Scrollbars follow the position and move it when dragged.
/// Positions run 0 (content's left or bottom edge at the viewport's) to 1. Runs on unscaled
/// time, so it scrolls while the game is paused.
class ScrollRect final : public Behaviour,
                         public IInitializePotentialDragHandler,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler {
public:
    enum class MovementType : int32_t { Unrestricted = 0, Elastic = 1, Clamped = 2 };

    Ref<RectTransform> m_Content;
    Ref<RectTransform> m_Viewport;
    bool m_Horizontal = true;
    bool m_Vertical = true;
    MovementType m_MovementType = MovementType::Elastic;
    float m_Elasticity = 0.1f;
    bool m_Inertia = true;
    float m_DecelerationRate = 0.135f;
    Ref<Scrollbar> m_HorizontalScrollbar;
    Ref<Scrollbar> m_VerticalScrollbar;

    RectTransform* content() const { return m_Content.Get(); }
    Scrollbar* horizontalScrollbar() const { return m_HorizontalScrollbar.Get(); }
    Scrollbar* verticalScrollbar() const { return m_VerticalScrollbar.Get(); }
    Vector2 normalizedPosition();
    void SetNormalizedPosition(Vector2 p);
    float horizontalNormalizedPosition() { return normalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedPositionAxis(v, 0); }
    float verticalNormalizedPosition() { return normalizedPosition().y; }
    void SetVerticalNormalizedPosition(float v) { SetNormalizedPositionAxis(v, 1); }
    /// Reference pixels per second.
    Vector2 velocity() const { return m_velocity; }
    void SetVelocity(Vector2 v) { m_velocity = v; }
    /// Ends gliding at once.
    void StopMovement() { m_velocity = Vector2(0.f); }
    bool dragging() const { return m_dragging; }
    /// Raised with the normalised position whenever the content moved.
    Event<Vector2>& onValueChanged() { return m_onValueChanged; }

    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;

    static void Register();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    RectTransform* ViewRect() const;
    void UpdateBounds();
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentAnchoredPosition(Vector2 p);
    void SetNormalizedPositionAxis(float v, int axis);
    void UpdateScrollbars(Vector2 offset);
    void OnHorizontalScrollbar(float v) { SetNormalizedPositionAxis(v, 0); }
    void OnVerticalScrollbar(float v) { SetNormalizedPositionAxis(v, 1); }

    Rect m_viewBounds, m_contentBounds;
    Vector2 m_velocity{0.f};
    Vector2 m_pointerStart{0.f};
    Vector2 m_contentStart{0.f};
    Vector2 m_prevPosition{0.f};
    Rect m_prevContentBounds, m_prevViewBounds;
    bool m_dragging = false;
    bool m_hasPrevious = false;
    Event<Vector2> m_onValueChanged;
};

}  // namespace Engine
