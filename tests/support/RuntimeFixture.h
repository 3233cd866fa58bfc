#pragma once

#include <memory>

#include "engine/core/Runtime.h"

namespace TestSupport {

/// A headless runtime on a virtual clock, with the log capture cleared: the ground of every
/// test that needs frames. `Frames(n)` runs n frames of 1/60 s unless told otherwise.
class RuntimeHost {
public:
    explicit RuntimeHost(Engine::RuntimeOptions options = {});
    ~RuntimeHost();

    Engine::Runtime& runtime() { return *m_runtime; }
    void Frames(int64_t n, double delta = 1.0 / 60.0) { m_runtime->RunFrames(n, delta); }
    void Seconds(double s, double delta = 1.0 / 60.0) { m_runtime->RunFor(s, delta); }

private:
    std::unique_ptr<Engine::Runtime> m_runtime;
};

}  // namespace TestSupport
