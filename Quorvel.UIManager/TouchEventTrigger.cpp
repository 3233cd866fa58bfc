/*
 * Passes one pointer at a time on to three events, matching each call against the id stored at the
 * press.
 */
#include "Quorvel.UIManager/TouchEventTrigger.h"

#include "engine/core/ComponentRegistry.h"

namespace Quorvel::Tobrivanto {

void TouchEventTrigger::OnPointerDown(Engine::PointerEventData& data) {
    if (mPointerId != kNoPointer) {
        return;
    }
    mPointerId = data.pointerId;
    m_OnPointerDown.RaiseSafely("TouchEventTrigger.onPointerDown", data);
}

void TouchEventTrigger::OnDrag(Engine::PointerEventData& data) {
    if (data.pointerId == mPointerId) {
        m_OnDrag.RaiseSafely("TouchEventTrigger.onDrag", data);
    }
}

void TouchEventTrigger::OnPointerUp(Engine::PointerEventData& data) {
    if (data.pointerId != mPointerId) {
        return;
    }
    // Raised before the id is cleared, so listeners can still read trackedPointer; a press
    // arriving during the event is still ignored.
    m_OnPointerUp.RaiseSafely("TouchEventTrigger.onPointerUp", data);
    mPointerId = kNoPointer;
}

void TouchEventTrigger::Register() {
    Engine::ComponentRegistry::Instance().Register<TouchEventTrigger>("TouchEventTrigger");
}

}  // namespace Quorvel::Tobrivanto
