// validate-content: loads every asset through the engine's loaders and fails on any fault.
#include <cstring>

#include "engine/core/Log.h"
#include "tools/validate/ContentValidators.h"

int main(int argc, char** argv) {
    bool all = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--all") == 0) {
            all = true;  // report every fault, not only the first
        }
    }
    Engine::Log::SetConsoleLevel(Engine::LogLevel::Critical);
    return Tobrivanto::Tools::ValidateAll(!all) == 0 ? 0 : 1;
}
