#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FrameStats.h"
#include "engine/core/InputEvents.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Subsystem.h"

namespace Engine {

class Behaviour;
class VirtualClock;
class Object;

struct RuntimeOptions {
    /// Time comes from a `VirtualClock` that each frame advances by exactly its delta
    /// (headless runs and tests); otherwise from the machine's clocks.
    bool virtualClock = true;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 0.3333333f;
    uint32_t seed = 1;
};

/// The frame loop and everything it drives: scenes, behaviours, routines, input, subsystems
/// and deferred destruction. One runtime exists at a time (`Current()`); tests build their own.
///
/// One frame (`Step`): (1) zero or more fixed steps while the accumulator of scaled time
/// allows, each running every `FixedUpdate` and then the subsystems' fixed step (physics and
/// its contact callbacks); (2) queued input; (3) `Update`; (4) routines; (5) animation;
/// (6) `LateUpdate`; (7) render; (8) deferred destruction; (9) a requested scene load.
class Runtime {
public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime* Current();
    /// The current runtime; asking without one is a programmer error.
    static Runtime& Get();

    /// Runs one frame whose real duration was `realDeltaSeconds` (capped).
    void Step(double realDeltaSeconds);
    /// Runs `frames` frames of `delta` seconds each.
    void RunFrames(int64_t frames, double delta = 1.0 / 60.0);
    /// Runs frames of `delta` until `seconds` of real (virtual) time have passed.
    void RunFor(double seconds, double delta = 1.0 / 60.0);

    SceneManager& scenes() { return m_scenes; }
    InputQueue& input() { return m_input; }
    RoutineScheduler& routines() { return m_routines; }
    FrameStats& stats() { return m_stats; }
    /// The virtual clock when the runtime uses one, else null.
    VirtualClock* virtualClock() const { return m_virtualClock.get(); }
    const RuntimeOptions& options() const { return m_options; }

    /// Adds a subsystem; hooks run in the order subsystems were added.
    template <class T>
    T* AddSubsystem(std::unique_ptr<T> subsystem) {
        T* s = subsystem.get();
        m_subsystems.push_back(std::move(subsystem));
        return s;
    }
    template <class T>
    T* GetSubsystem() const {
        for (const auto& s : m_subsystems) {
            if (auto* t = dynamic_cast<T*>(s.get())) {
                return t;
            }
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Subsystem>>& subsystems() const { return m_subsystems; }

    /// Destroys `object` (an object or a component) at the end of the frame, or after
    /// `delay` seconds of game time.
    void Destroy(Object* object, float delay = 0.f);
    /// Destroys at once (tools and tests; game code uses `Destroy`).
    void DestroyImmediate(Object* object);

    /// Tells every active behaviour the application was paused or resumed.
    void SetApplicationPaused(bool paused);
    bool applicationPaused() const { return m_paused; }
    /// Asks the loop owner to stop after this frame; a non-zero `exitStatus` says the program
    /// stops because something failed (the largest status asked for is kept).
    void RequestQuit(int exitStatus = 0) {
        m_quitRequested = true;
        m_exitStatus = std::max(m_exitStatus, exitStatus);
    }
    bool quitRequested() const { return m_quitRequested; }
    int exitStatus() const { return m_exitStatus; }
    /// Runs `OnApplicationQuit` on every active behaviour (once).
    void NotifyQuit();

    /// True between the start and the end of `Step`.
    bool inFrame() const { return m_inFrame; }

private:
    friend class Lifecycle;

    void AddLive(Behaviour* b);
    void RemoveLive(Behaviour* b);
    void RunPendingStarts();
    template <class F>
    void ForEachLive(F&& call);
    void CompactLive();
    void DestroyDue();

    RuntimeOptions m_options;
    std::shared_ptr<VirtualClock> m_virtualClock;
    SceneManager m_scenes;
    InputQueue m_input;
    RoutineScheduler m_routines;
    FrameStats m_stats;
    std::vector<std::unique_ptr<Subsystem>> m_subsystems;

    std::vector<Behaviour*> m_live;  // enabled behaviours on active objects, in enable order
    size_t m_liveHoles = 0;
    int m_iterating = 0;
    std::vector<ObjectId> m_startQueue;  // behaviours enabled but not started

    struct DelayedDestroy {
        ObjectId id;
        double time;
    };
    std::vector<ObjectId> m_destroyNow;
    std::vector<DelayedDestroy> m_destroyLater;

    double m_accumulator = 0.0;
    bool m_paused = false;
    bool m_quitRequested = false;
    int m_exitStatus = 0;
    bool m_quitNotified = false;
    bool m_inFrame = false;
    Runtime* m_previous = nullptr;
};

/// Destroys at the end of the frame (or after `delay` seconds of game time).
void Destroy(Object* object, float delay = 0.f);
void DestroyImmediate(Object* object);
/// Keeps `object` (a root, or the root of the given object) through scene loads.
void DontDestroyOnLoad(GameObject* object);

}  // namespace Engine
