/*
 * Forwards a behaviour's requests to the systems that carry them out: enabling goes to
 * `Lifecycle`, and routines go to the runtime's scheduler with the behaviour as owner. Contact and
 * pause hooks run through `InvokeSafely` under the hook's name.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Lifecycle.h"
#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"
#include "engine/core/SafeInvoke.h"

namespace Engine {

void Behaviour::SetEnabled(bool enabled) {
    if (m_enabled == enabled) {
        return;
    }
    // The flag is not written here; `Lifecycle` gets the requested value while `m_enabled` still
    // holds the old one.
    Lifecycle::SetEnabled(*this, enabled);
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    return Runtime::Get().routines().Start(this, std::move(routine));
}

void Behaviour::StopRoutine(const RoutineHandle& handle) {
    Runtime::Get().routines().Stop(handle);
}

void Behaviour::StopAllRoutines() {
    Runtime::Get().routines().StopAll(this);
}

void BehaviourEvents::TriggerEnter(Behaviour& b, Collider& other) {
    InvokeSafely("OnTriggerEnter", [&] { b.OnTriggerEnter(other); });
}

void BehaviourEvents::CollisionEnter(Behaviour& b, const Collision& collision) {
    InvokeSafely("OnCollisionEnter", [&] { b.OnCollisionEnter(collision); });
}

void BehaviourEvents::ApplicationPause(Behaviour& b, bool paused) {
    InvokeSafely("OnApplicationPause", [&] { b.OnApplicationPause(paused); });
}

}  // namespace Engine
