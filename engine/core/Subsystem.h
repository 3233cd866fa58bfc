#pragma once

namespace Engine {

class Scene;

/// An engine system driven by the frame loop (physics, rendering, audio, network, UI
/// events). Hooks run in the frame's order; each subsystem is owned by the runtime.
class Subsystem {
public:
    virtual ~Subsystem() = default;
    virtual const char* Name() const = 0;

    /// Start of the frame, before the fixed steps: platform events, finished web requests.
    virtual void OnFrameStart() {}
    /// After the `FixedUpdate` of every behaviour in one fixed step (the physics step and its
    /// contact callbacks).
    virtual void OnFixedStep(float fixedDeltaTime) { (void)fixedDeltaTime; }
    /// After the frame's queued input was delivered, before `Update`.
    virtual void OnInputDelivered() {}
    /// After `Update` and the routines, before `LateUpdate` (animation, particles).
    virtual void OnAnimate(float deltaTime) { (void)deltaTime; }
    /// After `LateUpdate`: draw.
    virtual void OnRender() {}
    /// After deferred destruction, at the very end of the frame.
    virtual void OnFrameEnd() {}
    /// The active scene is about to lose its objects (a scene load).
    virtual void OnSceneUnloading(Scene& scene) { (void)scene; }
    /// A scene was loaded and its objects had their `Awake` and `OnEnable`.
    virtual void OnSceneLoaded(Scene& scene) { (void)scene; }
};

}  // namespace Engine
