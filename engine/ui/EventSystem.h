#pragma once

#include <memory>
#include <vector>

#include "engine/core/InputEvents.h"
#include "engine/core/Ref.h"
#include "engine/core/Subsystem.h"
#include "engine/ui/EventHandlers.h"

namespace Engine {

class CanvasRenderPass;
class GameObject;
class Graphic;
class Runtime;

/// The UI's subsystem. It takes the runtime's pointer, key and text events as they are
/// delivered and sends pointer down, up, click, begin-drag, drag and end-drag to the topmost
/// raycast target under each pointer (the last drawn graphic whose rectangle holds the point,
/// skipping subtrees of canvas groups that do not block raycasts and parts clipped away by
/// a `RectMask2D`), or to the nearest object above it that handles the event. A press that
/// moves more than `m_DragThreshold` pixels becomes a drag and no longer clicks. Each pointer
/// is tracked on its own. It keeps the canvases laid out each frame (before `LateUpdate`) and
/// hands them to the renderer, which draws them over the cameras. Owned by the runtime.
class EventSystem final : public Subsystem {
public:
    explicit EventSystem(Runtime& runtime);
    ~EventSystem() override;

    const char* Name() const override { return "ui"; }
    void OnAnimate(float deltaTime) override;

    /// The event system of the current runtime, or null.
    static EventSystem* current();

    /// The topmost raycast target at a screen point, or null.
    GameObject* Raycast(Vector2 screen) const;
    /// True when a raycast target of the UI is under the screen point.
    bool IsPointerOverGameObject(Vector2 screen) const { return Raycast(screen) != nullptr; }

    GameObject* currentSelectedGameObject() const { return m_selected.Get(); }
    /// Selects an object (deselecting the previous one); null clears the selection.
    void SetSelectedGameObject(GameObject* object);

    /// Movement in screen pixels before a press becomes a drag.
    float dragThreshold() const { return m_dragThreshold; }
    void SetDragThreshold(float pixels) { m_dragThreshold = pixels; }

    CanvasRenderPass& renderPass() { return *m_renderPass; }

private:
    struct Pointer {
        PointerEventData data;
        bool down = false;
    };
    Pointer& PointerFor(int id);
    void OnPointer(const PointerEvent& e);
    void OnKey(const KeyEvent& e);
    void OnText(const TextEvent& e);
    void Press(Pointer& p);
    void Move(Pointer& p);
    void Release(Pointer& p);

    Runtime& m_runtime;
    std::vector<Pointer> m_pointers;
    Ref<GameObject> m_selected;
    float m_dragThreshold = 10.f;
    KeyModifiers m_modifiers;
    std::unique_ptr<CanvasRenderPass> m_renderPass;
    mutable std::vector<class Canvas*> m_roots;
};

/// Sends an event to the enabled handlers of `T` on `target` itself, each inside a
/// catch-all; false when it has none.
template <class T, class F>
bool Execute(GameObject* target, F&& call);
/// Sends an event to the handlers of `T` on the nearest object from `start` upwards that has
/// one (enabled), calling `call(handler)` on each of that object's handlers. Returns the
/// object that handled it, or null.
template <class T, class F>
GameObject* ExecuteHierarchy(GameObject* start, F&& call);
/// The nearest object from `start` upwards with an enabled handler of `T`, or null.
template <class T>
GameObject* GetEventHandler(GameObject* start);

}  // namespace Engine

#include "engine/ui/EventSystem.inl"
