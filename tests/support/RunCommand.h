#pragma once

#include <string>

namespace TestSupport {

struct CommandResult {
    int exitCode = -1;   // -1 when the command could not start or did not exit normally
    std::string output;  // standard output and standard error, interleaved
};

/// Runs `command` through the shell and waits for it, keeping everything it printed.
CommandResult RunCommand(const std::string& command);

}  // namespace TestSupport
