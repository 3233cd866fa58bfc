#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"

namespace Engine {

/// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { None, NextFrame, GameTime, RealTime, Until };
    Kind kind = Kind::None;
    double until = 0.0;               // seconds on the clock of the kind
    int64_t frame = 0;                // frame of suspension: never resumed in that frame
    std::function<bool()> predicate;  // for Until
};

/// A routine that waits across frames: a C++20 coroutine returning `Routine`.
///
///     Routine Boot() { co_await NextFrame(); co_await WaitForSeconds(3); }
///
/// Awaitables: `NextFrame`, `WaitForSeconds` (game time), `WaitForSecondsRealtime`,
/// `WaitUntil(predicate)`, and another `Routine`, which runs at once and resumes the caller
/// when it ends. Routines are started with `Behaviour::StartRoutine` (or
/// `RoutineScheduler::Start`) and resume in the frame's routine phase, after `Update`.
///
/// Control passes between a routine and one it awaits without symmetric transfer (which
/// WebAssembly builds only get with tail calls, missing from some phone browsers): an awaiter
/// names the routine to run next in its root, and `Resume` runs each one it is handed.
class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::coroutine_handle<promise_type> continuation;  // the routine awaiting this one
        promise_type* root = this;                         // the top-level routine
        std::coroutine_handle<promise_type> leaf;          // the root's deepest suspended routine
        std::coroutine_handle<promise_type> next;          // root only: the routine to run next

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            void await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto& p = h.promise();
                if (p.continuation) {
                    p.root->leaf = p.continuation;
                    p.root->next = p.continuation;
                }
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        /// Records the wait of the routine suspending now, so the scheduler can check it.
        void Suspend(RoutineWait w, std::coroutine_handle<promise_type> self);
    };
    using Handle = std::coroutine_handle<promise_type>;

    /// Resumes `h` (a suspended routine) and then each routine control passes to, until the
    /// root's chain waits or ends.
    static void Resume(Handle h);

    Routine() = default;
    explicit Routine(Handle h) : m_handle(h) {}
    Routine(Routine&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            m_handle = std::exchange(o.m_handle, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    bool valid() const { return static_cast<bool>(m_handle); }
    bool done() const { return !m_handle || m_handle.done(); }
    /// Gives up ownership of the coroutine frame (the scheduler takes it).
    Handle Release() { return std::exchange(m_handle, {}); }

    // Awaiting a routine runs it at once, inside the caller's root.
    bool await_ready() const noexcept { return !m_handle || m_handle.done(); }
    void await_suspend(Handle caller) noexcept {
        auto& child = m_handle.promise();
        child.continuation = caller;
        child.root = caller.promise().root;
        child.root->leaf = m_handle;
        child.root->next = m_handle;
        child.wait = {};
    }
    void await_resume() const noexcept {}

private:
    void Reset() {
        if (m_handle) {
            m_handle.destroy();
            m_handle = {};
        }
    }
    Handle m_handle;
};

namespace detail {
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { h.promise().Suspend(std::move(wait), h); }
    void await_resume() const noexcept {}
};
}  // namespace detail

/// Resumes in the next frame's routine phase.
detail::WaitAwaiter NextFrame();
/// Resumes once `seconds` of game (scaled) time have passed.
detail::WaitAwaiter WaitForSeconds(double seconds);
/// Resumes once `seconds` of wall-clock time have passed.
detail::WaitAwaiter WaitForSecondsRealtime(double seconds);
/// Resumes in the first routine phase where `predicate` is true (checked once per frame,
/// starting with the next frame).
detail::WaitAwaiter WaitUntil(std::function<bool()> predicate);

/// Names a running routine so that it can be stopped.
struct RoutineHandle {
    uint64_t id = 0;
    bool valid() const { return id != 0; }
};

}  // namespace Engine
