/*
 * Starts a test runtime with an empty log and sets the process-wide time scale back to 1
 * afterwards.
 */
#include "tests/support/RuntimeFixture.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace TestSupport {

RuntimeHost::RuntimeHost(Engine::RuntimeOptions options) {
    Engine::Log::ClearCaptured();
    m_runtime = std::make_unique<Engine::Runtime>(options);
}

RuntimeHost::~RuntimeHost() {
    m_runtime.reset();
    Engine::Time::SetTimeScale(1.f);
}

}  // namespace TestSupport
