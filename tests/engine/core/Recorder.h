/*
 * Provides a behaviour that writes its hooks to one shared log and can run a test's action inside
 * them. Each logging hook writes its entry before its action runs, so hooks triggered by the
 * action appear after it, as in A.Update, B.Awake. The log is never cleared here; tests do that
 * themselves.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace CoreTests {

/// Every hook call of every Recorder, as "<object>.<hook>", in order.
inline std::vector<std::string>& Calls() {
    // A static inside an inline function is a single object across all source files that include
    // this header.
    static std::vector<std::string> calls;
    return calls;
}

/// A behaviour that records its hooks; optional actions run inside a hook.
class Recorder : public Engine::Behaviour {
public:
    std::function<void(Recorder&)> onAwake, onStart, onUpdate, onLateUpdate, onEnable, onDisable,
        onDestroy;
    int updates = 0;
    int fixedUpdates = 0;
    // When false, Update and LateUpdate leave no entry, but the counter and the actions still run.
    bool recordFrames = true;

protected:
    void Log(const char* hook) { Calls().push_back(name() + "." + hook); }
    void Awake() override {
        Log("Awake");
        if (onAwake) onAwake(*this);
    }
    void OnEnable() override {
        Log("OnEnable");
        if (onEnable) onEnable(*this);
    }
    void Start() override {
        Log("Start");
        if (onStart) onStart(*this);
    }
    // Only counted, since the number of fixed steps in a frame varies with its length and would
    // clutter the log.
    void FixedUpdate() override { ++fixedUpdates; }
    void Update() override {
        ++updates;
        if (recordFrames) Log("Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override {
        if (recordFrames) Log("LateUpdate");
        if (onLateUpdate) onLateUpdate(*this);
    }
    void OnDisable() override {
        Log("OnDisable");
        if (onDisable) onDisable(*this);
    }
    void OnDestroy() override {
        Log("OnDestroy");
        if (onDestroy) onDestroy(*this);
    }
};

}  // namespace CoreTests
