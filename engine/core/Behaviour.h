#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace Engine {

class Collider;
struct Collision;

/// A component with an `enabled` switch and the frame's hooks. The rules of a component
/// engine hold: `Awake` once when the object is first active in the hierarchy; `OnEnable` and
/// `OnDisable` on every change of (enabled and active in hierarchy); `Start` once, before the
/// first `FixedUpdate` or `Update`, only while enabled; inactive objects get no callbacks.
/// `OnDestroy` runs only for behaviours that had their `Awake`.
class Behaviour : public Component {
public:
    bool enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    /// Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const { return m_live; }

    /// Begins a routine owned by this behaviour; it stops when the object is destroyed or
    /// deactivated. The routine runs to its first wait before this returns.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    virtual void OnCollisionEnter(const Collision& collision) { (void)collision; }
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationQuit() {}

private:
    friend class Lifecycle;
    friend class Runtime;
    friend class BehaviourEvents;
    friend class TemplateReader;

    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
    bool m_live = false;  // OnEnable ran and OnDisable has not
    int m_listIndex = -1;
};

/// Lets engine systems deliver contact and pause callbacks to behaviours.
class BehaviourEvents {
public:
    static void TriggerEnter(Behaviour& b, Collider& other);
    static void CollisionEnter(Behaviour& b, const Collision& collision);
    static void ApplicationPause(Behaviour& b, bool paused);
};

}  // namespace Engine
