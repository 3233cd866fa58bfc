#pragma once

#include <climits>
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/ui/EventHandlers.h"

namespace Quorvel::Tobrivanto {

/// Turns the pointer events of a UI element into down, drag and up events for one finger:
/// the first finger down is tracked until it is lifted, and every other finger meanwhile
/// produces nothing.
class TouchEventTrigger final : public Engine::Behaviour,
                                public Engine::IPointerDownHandler,
                                public Engine::IDragHandler,
                                public Engine::IPointerUpHandler {
public:
    using PointerEvent = Engine::Event<const Engine::PointerEventData&>;
    static constexpr int32_t kNoPointer = INT32_MIN;

    PointerEvent& onPointerDown() { return m_OnPointerDown; }
    PointerEvent& onDrag() { return m_OnDrag; }
    PointerEvent& onPointerUp() { return m_OnPointerUp; }
    int32_t trackedPointer() const { return mPointerId; }

    void OnPointerDown(Engine::PointerEventData& data) override;
    void OnDrag(Engine::PointerEventData& data) override;
    void OnPointerUp(Engine::PointerEventData& data) override;

    static void Register();

private:
    PointerEvent m_OnPointerDown;
    PointerEvent m_OnDrag;
    PointerEvent m_OnPointerUp;
    int32_t mPointerId = kNoPointer;
};

}  // namespace Quorvel::Tobrivanto
