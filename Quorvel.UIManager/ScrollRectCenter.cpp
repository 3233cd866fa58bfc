/*
 * Moves a horizontal scrollbar to evenly spaced page positions, one coroutine at a time. Drags and
 * direct calls both end in OnCenter, which picks the page and measures the way to it, and
 * PageAnimation then covers that way frame by frame. The page number changes when an animation
 * starts but is reported when it ends, so a stopped animation reports nothing.
 */
#include "Quorvel.UIManager/ScrollRectCenter.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Scrollbar.h"

void ScrollRectCenter::Awake() {
    scrollrect = GetComponent<Engine::ScrollRect>();
}

void ScrollRectCenter::Start() {
    if (Engine::ScrollRect* s = scrollrect.Get()) {
        if (Engine::Scrollbar* bar = s->horizontalScrollbar()) {
            bar->SetValue(0.f);
        }
    }
    curPage = 1;
}

int32_t ScrollRectCenter::ItemsCount() const {
    const Engine::ScrollRect* s = scrollrect.Get();
    const Engine::RectTransform* content = s ? s->content() : nullptr;
    // Content without children gives -1; OnCenter treats a count below 1 as a single page.
    return content ? content->childCount() - 1 : 0;
}

void ScrollRectCenter::LockToIndex(int32_t index) {
    StopAnimation();
    OnCenter(index - curPage, 0.2f);
}

void ScrollRectCenter::StopAnimation() {
    if (m_animating) {
        StopRoutine(m_routine);
        m_animating = false;
    }
}

void ScrollRectCenter::OnCenter(int32_t offsetNum, float duration) {
    Engine::ScrollRect* s = scrollrect.Get();
    Engine::Scrollbar* bar = s ? s->horizontalScrollbar() : nullptr;
    if (bar == nullptr) {
        return;
    }
    StopAnimation();
    const int32_t count = ItemsCount();
    curPage = std::clamp(curPage + offsetNum, 1, std::max(count, 1));
    // With a single page there is nothing to divide the way into.
    const float goal = count > 1 ? float(curPage - 1) / float(count - 1) : 0.f;
    // Measured from where the bar stands now, so a half-finished drag continues from there. With 5
    // pages, going on from page 2 gives page 3 and goal 2/4 = 0.5; a bar at 0.3 has 0.2 left.
    const float step = goal - bar->value();
    // Set before the start, so that a routine that finishes at once leaves the flag false.
    m_animating = true;
    m_routine = StartRoutine(PageAnimation(duration, step, goal));
}

Engine::Routine ScrollRectCenter::PageAnimation(float duration, float step, float goal) {
    float t = duration;
    float v = 0.f;
    if (Engine::ScrollRect* s = scrollrect.Get(); s && s->horizontalScrollbar()) {
        v = s->horizontalScrollbar()->value();
    }
    while (true) {
        const float dt = Engine::Time::deltaTime();
        t -= dt;
        // Each frame adds its share of the way: 0.05 s of 0.2 s adds a quarter of step. Once t has
        // run out the shares cover the whole step; a zero duration takes it in one go.
        v += duration > 0.f ? dt / duration * step : step;
        // Never past the goal in the direction of travel.
        v = step >= 0.f ? std::min(v, goal) : std::max(v, goal);
        if (Engine::ScrollRect* s = scrollrect.Get(); s && s->horizontalScrollbar()) {
            s->horizontalScrollbar()->SetValue(v);
        }
        if (t <= 0.f) {
            break;
        }
        co_await Engine::NextFrame();
    }
    // Cleared before the callback, so a listener that starts another page does not stop the
    // routine it is called from.
    m_animating = false;
    if (OnValueChange) {
        OnValueChange(curPage);
    }
}

void ScrollRectCenter::OnBeginDrag(Engine::PointerEventData& data) {
    StopAnimation();
    beginPos = data.position;
}

void ScrollRectCenter::OnEndDrag(Engine::PointerEventData& data) {
    const float dx = data.position.x - beginPos.x;
    if (Engine::ScrollRect* s = scrollrect.Get()) {
        s->StopMovement();
    }
    StopAnimation();
    OnCenter(dx < 0.f ? 1 : (dx > 0.f ? -1 : 0), 0.3f);
}

void ScrollRectCenter::Register() {
    Engine::ComponentRegistry::Instance()
        .Register<ScrollRectCenter>("ScrollRectCenter")
        .Field("curPage", &ScrollRectCenter::curPage);
}
