/*
 * Turns queued pointer, key and text events into calls on UI components. A pointer goes through
 * press, move and release, and its data, kept per pointer id, carries the pressed and dragged
 * objects from one step to the next. Press and release bring the layout up to date before they
 * search the canvases for the topmost target, so hits match current rectangles. Keys and text skip
 * that search and go to the selected object, which a press chooses.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasRenderPass.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"

namespace Engine {

namespace {

constexpr int kLeftShift = 0x400000E1, kRightShift = 0x400000E5;
constexpr int kLeftControl = 0x400000E0, kRightControl = 0x400000E4;

EventSystem* g_current = nullptr;

/// The topmost raycast target in `o`'s subtree at `p`: children are drawn after their
/// parent and later siblings after earlier ones, so they are tried first.
GameObject* RaycastNode(GameObject& o, Vector2 p, bool blocks) {
    if (!o.activeInHierarchy()) {
        return nullptr;
    }
    for (const auto& c : o.components()) {
        if (auto* g = dynamic_cast<CanvasGroup*>(c.get());
            g != nullptr && g->isActiveAndEnabled()) {
            // Only noted here, not returned on: a group further down that ignores its parents can
            // turn blocking on again for its own subtree.
            blocks = g->m_IgnoreParentGroups ? g->m_BlocksRaycasts : blocks && g->m_BlocksRaycasts;
        }
    }
    if (auto* mask = o.GetComponent<RectMask2D>(); mask != nullptr && mask->isActiveAndEnabled()) {
        auto* rt = dynamic_cast<RectTransform*>(o.transform());
        // A point outside the mask misses the whole subtree, just as nothing of it is drawn there.
        if (rt != nullptr && !rt->ContainsScreenPoint(p)) {
            return nullptr;
        }
    }
    // Counts down from the last child; the test comes before the decrement, so an object without
    // children is handled despite the unsigned index.
    for (size_t i = o.childCount(); i-- > 0;) {
        if (GameObject* hit = RaycastNode(*o.child(i), p, blocks)) {
            return hit;
        }
    }
    // Tested after the children, since `blocks` speaks for this object's own graphics only.
    if (!blocks) {
        return nullptr;
    }
    for (const auto& c : o.components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (g != nullptr && g->isActiveAndEnabled() && g->raycastTarget() && g->Raycast(p)) {
            return &o;
        }
    }
    return nullptr;
}

}  // namespace

EventSystem::EventSystem(Runtime& runtime)
    : m_runtime(runtime), m_renderPass(std::make_unique<CanvasRenderPass>()) {
    // The destructor removes these same pairs through the runtime, which must therefore outlive
    // this object.
    InputQueue& in = runtime.input();
    in.onPointer.Add({this, &EventSystem::OnPointer});
    in.onKey.Add({this, &EventSystem::OnKey});
    in.onText.Add({this, &EventSystem::OnText});
    g_current = this;
}

EventSystem::~EventSystem() {
    InputQueue& in = m_runtime.input();
    in.onPointer.Remove({this, &EventSystem::OnPointer});
    in.onKey.Remove({this, &EventSystem::OnKey});
    in.onText.Remove({this, &EventSystem::OnText});
    // If a newer event system has taken over as current, destroying this one leaves it in place.
    if (g_current == this) {
        g_current = nullptr;
    }
}

EventSystem* EventSystem::current() {
    return g_current;
}

void EventSystem::OnAnimate(float deltaTime) {
    (void)deltaTime;
    Canvas::ForceUpdateCanvases();
}

// Later root canvases are painted over earlier ones, so they are searched first. Layout is not
// updated here; callers need it to be current.
GameObject* EventSystem::Raycast(Vector2 screen) const {
    m_roots = Canvas::rootCanvases();
    for (size_t i = m_roots.size(); i-- > 0;) {
        if (GameObject* hit = RaycastNode(*m_roots[i]->gameObject(), screen, true)) {
            return hit;
        }
    }
    return nullptr;
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
    GameObject* previous = m_selected.Get();
    if (previous == object) {
        return;
    }
    // Stored before the handlers run, so one that asks for the selection sees the new object, and
    // selecting that object again from a handler does nothing.
    m_selected = object;
    if (previous != nullptr) {
        Execute<IDeselectHandler>(previous, [](IDeselectHandler& h) { h.OnDeselect(); });
    }
    if (object != nullptr) {
        Execute<ISelectHandler>(object, [](ISelectHandler& h) { h.OnSelect(); });
    }
}

// A new id gets its own entry, which later presses of the same pointer reuse.
EventSystem::Pointer& EventSystem::PointerFor(int id) {
    for (Pointer& p : m_pointers) {
        if (p.data.pointerId == id) {
            return p;
        }
    }
    m_pointers.push_back({});
    m_pointers.back().data.pointerId = id;
    return m_pointers.back();
}

// Drag and up events without a press before them update the position but reach no handler.
void EventSystem::OnPointer(const PointerEvent& e) {
    Pointer& p = PointerFor(e.pointerId);
    p.data.position = e.position;
    p.data.delta = e.delta;
    switch (e.type) {
        case PointerEvent::Type::Down:
            if (p.down) {
                Release(p);  // a lost release: finish the old press first
            }
            Press(p);
            break;
        case PointerEvent::Type::Drag:
            if (p.down) {
                Move(p);
            }
            break;
        case PointerEvent::Type::Up:
            if (p.down) {
                Release(p);
            }
            break;
    }
}

// Settles who receives the rest of this gesture. For a button inside a scroll view, `pointerPress`
// becomes the button and `pointerDrag` the scroll view. Selection changes before the press
// handlers run, so a handler can still select something else.
void EventSystem::Press(Pointer& p) {
    Canvas::ForceUpdateCanvases();
    PointerEventData& d = p.data;
    p.down = true;
    d.delta = Vector2(0.f);
    d.pressPosition = d.position;
    d.eligibleForClick = true;
    d.dragging = false;
    d.useDragThreshold = true;
    GameObject* hit = Raycast(d.position);
    d.pointerCurrentRaycast = hit;

    // A press on something that cannot be selected clears the selection.
    SetSelectedGameObject(GetEventHandler<ISelectHandler>(hit));

    GameObject* pressed = ExecuteHierarchy<IPointerDownHandler>(
        hit, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
    // An object that handles clicks but not presses must still be remembered, or the release would
    // have nothing to click.
    if (pressed == nullptr) {
        pressed = GetEventHandler<IPointerClickHandler>(hit);
    }
    d.pointerPress = pressed;
    GameObject* drag = GetEventHandler<IDragHandler>(hit);
    d.pointerDrag = drag;
    Execute<IInitializePotentialDragHandler>(
        drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
}

void EventSystem::Move(Pointer& p) {
    PointerEventData& d = p.data;
    GameObject* drag = d.pointerDrag.Get();
    if (drag == nullptr) {
        return;
    }
    if (!d.dragging) {
        // Measured from the press point, not from the last event. With a threshold of 10, going
        // from (100, 100) to (106, 108) is a distance of exactly 10 and starts the drag.
        const bool far = glm::length(d.position - d.pressPosition) >= m_dragThreshold;
        if (d.useDragThreshold && !far) {
            return;
        }
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
        // Set after the begin handlers, which therefore still see `dragging` as false.
        d.dragging = true;
        // A drag never ends in a click; a press of something else than what is dragged ends.
        d.eligibleForClick = false;
        if (d.pointerPress.Get() != drag) {
            Execute<IPointerUpHandler>(d.pointerPress.Get(),
                                       [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
            // Cleared so that the release does not send a second pointer-up.
            d.pointerPress = nullptr;
        }
    }
    // Read again, because the handlers just called may have changed it.
    if (GameObject* target = d.pointerDrag.Get()) {
        Execute<IDragHandler>(target, [&](IDragHandler& h) { h.OnDrag(d); });
    }
}

// Sends pointer-up, then click, then end-drag. The raycast follows the up handlers, so it sees any
// change they made.
void EventSystem::Release(Pointer& p) {
    Canvas::ForceUpdateCanvases();
    PointerEventData& d = p.data;
    GameObject* pressed = d.pointerPress.Get();
    Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    GameObject* over = Raycast(d.position);
    // A click needs the release to resolve to the pressed object. Releasing over a different child
    // of the same button still counts, since the search for a handler goes upwards.
    if (pressed != nullptr && d.eligibleForClick &&
        GetEventHandler<IPointerClickHandler>(over) == pressed) {
        Execute<IPointerClickHandler>(pressed,
                                      [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    }
    if (d.dragging) {
        Execute<IEndDragHandler>(d.pointerDrag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    }
    // Reset last, because the handlers above read these fields; end-drag handlers still see
    // `dragging` as true.
    p.down = false;
    d.dragging = false;
    d.eligibleForClick = false;
    d.pointerPress = nullptr;
    d.pointerDrag = nullptr;
    d.pointerCurrentRaycast = nullptr;
}

// Shift and control only update the modifier state and are not forwarded. Other keys are passed on
// for both press and release, together with the modifiers held at that moment.
void EventSystem::OnKey(const KeyEvent& e) {
    switch (e.keyCode) {
        case kLeftShift:
        case kRightShift:
            m_modifiers.shift = e.down;
            return;
        case kLeftControl:
        case kRightControl:
            m_modifiers.control = e.down;
            return;
        default:
            break;
    }
    Execute<ITextInputHandler>(m_selected.Get(),
                               [&](ITextInputHandler& h) { h.OnKeyInput(e, m_modifiers); });
}

void EventSystem::OnText(const TextEvent& e) {
    Execute<ITextInputHandler>(m_selected.Get(), [&](ITextInputHandler& h) { h.OnTextInput(e); });
}

}  // namespace Engine
