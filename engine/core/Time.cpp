/*
 * Serves every clock value from one static State, which the setters here change directly. During a
 * fixed step, deltaTime, unscaledDeltaTime and time switch to their fixed-step counterparts, so
 * the same game code works in both phases.
 */
#include "engine/core/Time.h"

#include "engine/core/Clock.h"

namespace Engine {

Time::State& Time::state() {
    static State s;
    return s;
}

float Time::timeScale() {
    return state().timeScale;
}
void Time::SetTimeScale(float scale) {
    // The comparison also turns NaN into 0.
    state().timeScale = scale > 0.f ? scale : 0.f;
}
float Time::deltaTime() {
    return state().inFixedTimeStep ? state().fixedDeltaTime : state().deltaTime;
}
float Time::unscaledDeltaTime() {
    return state().inFixedTimeStep ? fixedUnscaledDeltaTime() : state().unscaledDeltaTime;
}
float Time::fixedUnscaledDeltaTime() {
    // A fixed step covers fixedDeltaTime of game time, which took longer in real time when the
    // game runs slowed down.
    const float scale = state().timeScale;
    // At scale 0.5 a 0.02 s step stands for 0.04 s; at scale 0 the plain step is returned,
    // avoiding a division by zero.
    return scale > 0.f ? state().fixedDeltaTime / scale : state().fixedDeltaTime;
}
float Time::fixedDeltaTime() {
    return state().fixedDeltaTime;
}
void Time::SetFixedDeltaTime(float seconds) {
    if (seconds > 0.f) {
        state().fixedDeltaTime = seconds;
    }
}
double Time::time() {
    return state().inFixedTimeStep ? state().fixedTime : state().time;
}
double Time::unscaledTime() {
    return state().unscaledTime;
}
double Time::fixedTime() {
    return state().fixedTime;
}
double Time::realtimeSinceStartup() {
    // Reads the clock on each call, so it advances within a frame.
    return Clocks::WallSeconds() - state().startWallClock;
}
int64_t Time::frameCount() {
    return state().frameCount;
}
bool Time::inFixedTimeStep() {
    return state().inFixedTimeStep;
}
float Time::maximumDeltaTime() {
    return state().maximumDeltaTime;
}

}  // namespace Engine
