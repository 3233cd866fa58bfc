/*
 * Drives the frame loop and keeps the lists it works from: live behaviours, pending starts and
 * objects due for destruction. A behaviour enters through AddLive, gets its Start in the next
 * start pass, and only then receives frame hooks through ForEachLive. Hooks may enable, disable or
 * destroy anything while a pass runs, so removal leaves a null slot in the live list, and the
 * start and destroy queues hold ids that are resolved on use. Destruction asked for during a frame
 * is carried out near its end by DestroyDue. The free functions at the bottom forward to the
 * current runtime.
 */
#include "engine/core/Runtime.h"

#include <chrono>

#include "engine/core/Assert.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace Engine {

namespace {
// The newest runtime. Each runtime remembers the one it replaced and puts it back on destruction,
// so nested runtimes must be destroyed in reverse order of creation.
Runtime* g_current = nullptr;

void LogHookError(const char* hook, const Behaviour* b, const char* what) {
    Log::Error("{} of '{}': {}", hook, b->gameObject() ? b->gameObject()->name() : "?", what);
}
}  // namespace

Runtime::Runtime(RuntimeOptions options) : m_options(options), m_scenes(*this) {
    m_previous = g_current;
    g_current = this;
    // The virtual clock goes in before WallSeconds is read below, so that the start time and later
    // readings come from the same clock.
    if (m_options.virtualClock) {
        m_virtualClock = std::make_shared<VirtualClock>();
        Clocks::Install(m_virtualClock);
    }
    Time::State& st = Time::state();
    st = Time::State{};
    st.fixedDeltaTime = m_options.fixedDeltaTime;
    st.maximumDeltaTime = m_options.maximumDeltaTime;
    st.startWallClock = Clocks::WallSeconds();
    Random::InitState(m_options.seed);
}

Runtime::~Runtime() {
    // Teardown runs while this runtime is still the current one, so OnDestroy hooks can still
    // reach it through Get.
    m_inFrame = false;
    m_scenes.UnloadAll();
    m_routines.Clear();
    // Pops from the back, so subsystems die in reverse order of being added and a later one may
    // still use an earlier one in its destructor.
    while (!m_subsystems.empty()) {
        m_subsystems.pop_back();
    }
    if (m_virtualClock) {
        Clocks::Install(nullptr);
    }
    g_current = m_previous;
}

Runtime* Runtime::Current() {
    return g_current;
}

Runtime& Runtime::Get() {
    ENGINE_ASSERT(g_current != nullptr, "no runtime exists");
    return *g_current;
}

// The index stored in the behaviour lets RemoveLive find its slot without a search. One that is
// disabled and enabled again before its Start is queued twice; the m_started check in
// RunPendingStarts skips the second entry.
void Runtime::AddLive(Behaviour* b) {
    b->m_listIndex = static_cast<int>(m_live.size());
    m_live.push_back(b);
    if (!b->m_started) {
        m_startQueue.push_back(b->id());
    }
}

// Blanks the slot instead of erasing it, so the indices of a running ForEachLive stay valid.
// Outside a pass the list is compacted only when holes exceed 64 and make up more than half of it:
// 65 holes in 129 slots qualify, 65 in 130 do not.
void Runtime::RemoveLive(Behaviour* b) {
    if (b->m_listIndex >= 0 && size_t(b->m_listIndex) < m_live.size() &&
        m_live[size_t(b->m_listIndex)] == b) {
        m_live[size_t(b->m_listIndex)] = nullptr;
        ++m_liveHoles;
    }
    b->m_listIndex = -1;
    if (m_iterating == 0 && m_liveHoles > 64 && m_liveHoles * 2 > m_live.size()) {
        CompactLive();
    }
}

// Closes the holes in place and keeps enable order. It moves behaviours to new indices, so it must
// not run while a pass is iterating.
void Runtime::CompactLive() {
    size_t w = 0;
    for (size_t r = 0; r < m_live.size(); ++r) {
        if (Behaviour* b = m_live[r]) {
            b->m_listIndex = static_cast<int>(w);
            m_live[w++] = b;
        }
    }
    m_live.resize(w);
    m_liveHoles = 0;
}

void Runtime::RunPendingStarts() {
    // Starts may enable more behaviours; those start in this same pass.
    for (size_t i = 0; i < m_startQueue.size(); ++i) {
        auto* b = static_cast<Behaviour*>(Object::Resolve(m_startQueue[i]));
        // A behaviour disabled before its turn drops out of the queue here; AddLive queues it
        // again when it is next enabled.
        if (b == nullptr || !b->m_live || b->m_started) {
            continue;
        }
        // Set before the call, so a Start that throws is logged once and not retried, and the
        // behaviour still gets its frame hooks.
        b->m_started = true;
        try {
            b->Start();
        } catch (const std::exception& e) {
            LogHookError("Start", b, e.what());
        } catch (...) {
            LogHookError("Start", b, "unknown error");
        }
    }
    m_startQueue.clear();
}

// Calls a hook on each started live behaviour; an exception is logged and the pass goes on with
// the next one. m_iterating is a counter because a hook may begin another pass, and only the
// outermost one may compact the list.
template <class F>
void Runtime::ForEachLive(F&& call) {
    ++m_iterating;
    // Behaviours enabled during the pass join from the next pass.
    const size_t n = m_live.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = m_live[i];
        if (b == nullptr || !b->m_started) {
            continue;
        }
        try {
            call(b);
        } catch (const std::exception& e) {
            LogHookError("frame hook", b, e.what());
        } catch (...) {
            LogHookError("frame hook", b, "unknown error");
        }
    }
    --m_iterating;
    if (m_iterating == 0 && m_liveHoles > 0) {
        CompactLive();
    }
}

void Runtime::Step(double realDeltaSeconds) {
    const auto cpuStart = std::chrono::steady_clock::now();
    const uint64_t allocStart = AllocationCounter::Count();
    m_inFrame = true;

    Time::State& st = Time::state();
    // A negative delta counts as 0 and a long frame is cut to the cap: with the default cap, 0.5 s
    // becomes about 0.333 s. This bounds how many fixed steps one slow frame can cause.
    const double dt = std::clamp(realDeltaSeconds, 0.0, double(st.maximumDeltaTime));
    if (m_virtualClock) {
        m_virtualClock->Advance(dt);
    }
    st.frameCount += 1;
    st.unscaledDeltaTime = static_cast<float>(dt);
    st.deltaTime = static_cast<float>(dt * st.timeScale);
    st.unscaledTime += dt;
    st.time += dt * st.timeScale;

    for (const auto& s : m_subsystems) {
        s->OnFrameStart();
    }

    // (1) Fixed steps; the small slack absorbs the rounding of many frame deltas.
    m_accumulator += dt * st.timeScale;
    const double fixed = st.fixedDeltaTime;
    // With 0.02 s steps and 1/60 s frames, the first frame runs no step; the second reaches
    // 0.0333, runs one and carries 0.0133 over. The time scale is read again on each turn, so a
    // hook that sets it to 0 stops the remaining steps.
    while (st.timeScale > 0.f && m_accumulator + 1e-7 >= fixed) {
        m_accumulator -= fixed;
        st.inFixedTimeStep = true;
        st.fixedTime += fixed;
        // ForEachLive skips behaviours that have not started, so starts must come before the
        // hooks. The pass before Update serves frames without a fixed step and anything enabled
        // since.
        RunPendingStarts();
        ForEachLive([](Behaviour* b) { b->FixedUpdate(); });
        for (const auto& s : m_subsystems) {
            s->OnFixedStep(static_cast<float>(fixed));
        }
        st.inFixedTimeStep = false;
        ++m_stats.fixedSteps;
    }
    // The slack can let a step run slightly early and leave a tiny negative remainder, which is
    // dropped here.
    if (m_accumulator < 0.0) {
        m_accumulator = 0.0;
    }

    // (2) Input.
    m_input.Deliver();
    for (const auto& s : m_subsystems) {
        s->OnInputDelivered();
    }
    // (3) Update.
    RunPendingStarts();
    ForEachLive([](Behaviour* b) { b->Update(); });
    // (4) Routines.
    m_routines.ResumeDue();
    // (5) Animation.
    for (const auto& s : m_subsystems) {
        s->OnAnimate(st.deltaTime);
    }
    // (6) LateUpdate.
    ForEachLive([](Behaviour* b) { b->LateUpdate(); });
    // (7) Render.
    for (const auto& s : m_subsystems) {
        s->OnRender();
    }
    // (8) Deferred destruction, then (9) a requested scene load.
    DestroyDue();
    m_scenes.RunPendingLoad();
    for (const auto& s : m_subsystems) {
        s->OnFrameEnd();
    }

    m_inFrame = false;
    // Measured with the machine's steady clock even under a virtual clock, so the statistics show
    // real cost.
    const double cpuMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - cpuStart)
            .count();
    m_stats.Record(cpuMs, AllocationCounter::Count() - allocStart);
}

void Runtime::RunFrames(int64_t frames, double delta) {
    for (int64_t i = 0; i < frames && !m_quitRequested; ++i) {
        Step(delta);
    }
}

// The count is rounded to the nearest frame: 0.03 s at 1/60 s is 1.8, so two frames run. The delta
// must be positive.
void Runtime::RunFor(double seconds, double delta) {
    // Count frames up front so that float sums do not add or drop a frame.
    const auto frames = static_cast<int64_t>(std::llround(seconds / delta));
    RunFrames(frames, delta);
}

void Runtime::Destroy(Object* object, float delay) {
    if (object == nullptr) {
        return;
    }
    // An object due later lives on as usual until then: it still updates and still touches.
    if (delay > 0.f) {
        // The due time is in scaled game time, so the delay does not advance while the time scale
        // is 0.
        m_destroyLater.push_back({object->id(), Time::time() + delay});
    } else {
        object->MarkDestroying();
        m_destroyNow.push_back(object->id());
    }
}

void Runtime::DestroyImmediate(Object* object) {
    if (object == nullptr) {
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        Lifecycle::DestroyNow(*go);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        Lifecycle::DestroyNow(*c);
    }
}

// Moves delayed entries that are due into the immediate queue, then empties that queue. An object
// queued twice, or already gone, resolves to null the next time and is ignored. A delayed request
// made by an OnDestroy hook waits for a later frame.
void Runtime::DestroyDue() {
    const double now = Time::time();
    std::erase_if(m_destroyLater, [&](const DelayedDestroy& d) {
        if (d.time <= now) {
            if (Object* o = Object::Resolve(d.id)) {
                o->MarkDestroying();
            }
            m_destroyNow.push_back(d.id);
            return true;
        }
        return false;
    });
    // OnDestroy hooks may destroy more; those go in this same pass.
    for (size_t i = 0; i < m_destroyNow.size(); ++i) {
        DestroyImmediate(Object::Resolve(m_destroyNow[i]));
    }
    m_destroyNow.clear();
}

void Runtime::SetApplicationPaused(bool paused) {
    m_paused = paused;
    // Works from a copy of the ids, because a pause handler may destroy or disable others; each is
    // resolved and checked again before its call. Unlike ForEachLive, this also reaches behaviours
    // that have not started.
    std::vector<ObjectId> live;
    for (Behaviour* b : m_live) {
        if (b != nullptr) {
            live.push_back(b->id());
        }
    }
    for (ObjectId id : live) {
        if (auto* b = static_cast<Behaviour*>(Object::Resolve(id)); b && b->m_live) {
            BehaviourEvents::ApplicationPause(*b, paused);
        }
    }
}

void Runtime::NotifyQuit() {
    if (m_quitNotified) {
        return;
    }
    // Set before the pass, so a quit hook that calls NotifyQuit again does not start a second one.
    m_quitNotified = true;
    ForEachLive([](Behaviour* b) { b->OnApplicationQuit(); });
}

void Destroy(Object* object, float delay) {
    Runtime::Get().Destroy(object, delay);
}

void DestroyImmediate(Object* object) {
    Runtime::Get().DestroyImmediate(object);
}

void DontDestroyOnLoad(GameObject* object) {
    Runtime::Get().scenes().MoveToDontDestroyOnLoad(object);
}

}  // namespace Engine
