#pragma once

#include "engine/core/InputEvents.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace Engine {

class GameObject;

/// What the event system tells a handler about one pointer. Positions are screen pixels
/// (origin bottom left); `delta` is the movement since this pointer's previous event.
struct PointerEventData {
    int pointerId = 0;  ///< finger index from 0; the mouse is -1
    Vector2 position{0.f};
    Vector2 delta{0.f};
    Vector2 pressPosition{0.f};  ///< where the pointer went down
    bool dragging = false;
    /// True until the pointer has moved past the drag threshold (a release then clicks).
    bool eligibleForClick = false;
    /// Handlers may clear it on an initialise-potential-drag event to start dragging at once.
    bool useDragThreshold = true;
    /// The object under the pointer when it went down, the one receiving press and click,
    /// and the one receiving drags. Valid while the pointer is down.
    Ref<GameObject> pointerCurrentRaycast;
    Ref<GameObject> pointerPress;
    Ref<GameObject> pointerDrag;
};

/// The handler interfaces: a component that implements one receives that event when its
/// object is the target, or the nearest object above the target that has such a handler.
/// Every enabled component of that object implementing the interface is called, in
/// component order.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};
/// Sent on pointer down to the object that would be dragged (scroll views stop gliding).
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& data) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& data) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& data) = 0;
};
/// Selection: the object a press lands on becomes the selected one (when it has a select
/// handler); keys and text go to the selected object.
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
};
class IDeselectHandler {
public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect() = 0;
};

/// Keys held while a key or text event arrives.
struct KeyModifiers {
    bool shift = false;
    bool control = false;
};
/// Typed text and keys for the selected object (an input field).
class ITextInputHandler {
public:
    virtual ~ITextInputHandler() = default;
    virtual void OnTextInput(const TextEvent& text) = 0;
    virtual void OnKeyInput(const KeyEvent& key, KeyModifiers modifiers) = 0;
};

}  // namespace Engine
