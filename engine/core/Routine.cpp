/*
 * Drives a chain of nested routines from a plain loop and builds the waits that suspend it. The
 * root's promise holds the shared state: `next` passes control within a resume, `leaf` tells the
 * scheduler where to continue.
 */
#include "engine/core/Routine.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Engine {

void Routine::promise_type::unhandled_exception() {
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Log::Error("routine stopped by an error: {}", e.what());
    } catch (...) {
        Log::Error("routine stopped by an unknown error");
    }
}

// If A awaits B, `next` becomes B; when B ends, it becomes A again. A timed wait leaves `next`
// empty, which ends the loop.
void Routine::Resume(Handle h) {
    promise_type* root = h.promise().root;
    while (h) {
        root->next = {};
        h.resume();
        // Read before anything else runs: the chain may have ended and its frames gone.
        h = std::exchange(root->next, {});
    }
}

void Routine::promise_type::Suspend(RoutineWait w, std::coroutine_handle<promise_type> self) {
    wait = std::move(w);
    wait.frame = Time::frameCount();
    root->leaf = self;
}

detail::WaitAwaiter NextFrame() {
    return {{RoutineWait::Kind::NextFrame, 0.0, 0, nullptr}};
}

detail::WaitAwaiter WaitForSeconds(double seconds) {
    // The deadline is fixed when the wait is created.
    return {{RoutineWait::Kind::GameTime, Time::time() + seconds, 0, nullptr}};
}

detail::WaitAwaiter WaitForSecondsRealtime(double seconds) {
    return {{RoutineWait::Kind::RealTime, Time::realtimeSinceStartup() + seconds, 0, nullptr}};
}

detail::WaitAwaiter WaitUntil(std::function<bool()> predicate) {
    return {{RoutineWait::Kind::Until, 0.0, 0, std::move(predicate)}};
}

}  // namespace Engine
