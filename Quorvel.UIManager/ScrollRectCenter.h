#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Delegate.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/ScrollRect.h"

/// Snaps a horizontal scroll view (on the same object) to whole pages: a swipe to the left
/// shows the next page, to the right the previous one, a drag that ends where it began
/// settles on the current page. Pages are the children of the scroll content but one (a
/// template); `curPage` counts from 1. The page animation moves the horizontal scrollbar's
/// value on scaled time and reports the page to `OnValueChange` when it ends. Needs at
/// least two pages to move (with one, every animation stays at position 0).
class ScrollRectCenter final : public Engine::Behaviour,
                               public Engine::IBeginDragHandler,
                               public Engine::IEndDragHandler {
public:
    Engine::Ref<Engine::ScrollRect> scrollrect;
    int32_t curPage = 1;
    /// Told the page number at the end of every page animation.
    Engine::Delegate<void(int32_t)> OnValueChange;
    Engine::Vector2 beginPos{0.f};

    int32_t ItemsCount() const;
    /// Animates to page `index` (clamped to 1 … `ItemsCount`) in 0.2 s.
    void LockToIndex(int32_t index);
    /// Animates `offsetNum` pages on from the current one in `duration` seconds.
    void OnCenter(int32_t offsetNum, float duration = 0.2f);
    bool animating() const { return m_animating; }

    void OnBeginDrag(Engine::PointerEventData& data) override;
    void OnEndDrag(Engine::PointerEventData& data) override;

    static void Register();

protected:
    void Awake() override;
    void Start() override;

private:
    void StopAnimation();
    Engine::Routine PageAnimation(float duration, float step, float goal);

    Engine::RoutineHandle m_routine;
    bool m_animating = false;
};
