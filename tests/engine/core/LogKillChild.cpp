// log-kill-child FILE MODE: logs a few lines to FILE through the engine log, then kills
// itself with SIGKILL. MODE "warning" ends with a warning and dies at once; "info" ends with
// an info line and dies two and a half seconds later, with nothing logged meanwhile.
#include <csignal>
#include <string>
#include <thread>

#include <unistd.h>

#include "engine/core/Log.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        return 2;
    }
    Engine::Log::SetConsoleLevel(Engine::LogLevel::Critical);
    if (!Engine::Log::SetFile(argv[1])) {
        return 3;
    }
    const std::string mode = argv[2];
    for (int i = 0; i < 20; ++i) {
        Engine::Log::Info("line {}", i);
    }
    if (mode == "warning") {
        Engine::Log::Warning("last line, a warning");
    } else {
        Engine::Log::Info("last line, an info");
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    }
    ::kill(::getpid(), SIGKILL);
    return 4;
}
