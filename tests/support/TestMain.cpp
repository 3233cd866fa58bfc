// The test runner: engine assertions become test failures instead of aborting the process.
#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"

int main(int argc, char** argv) {
    // No test may need a sound card; a test that wants another driver sets it itself.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    testing::InitGoogleTest(&argc, argv);
    Engine::SetAssertHandler([](const char* file, int line, const std::string& message) {
        ADD_FAILURE_AT(file, line) << "engine assertion: " << message;
    });
    Engine::Log::SetConsoleLevel(Engine::LogLevel::Warning);
    return RUN_ALL_TESTS();
}
