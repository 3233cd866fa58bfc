/*
 * Runs a shell command, reads its output to the end and then collects its exit code.
 */
#include "tests/support/RunCommand.h"

#include <sys/wait.h>
#include <cstdio>

namespace TestSupport {

CommandResult RunCommand(const std::string& command) {
    CommandResult r;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (p == nullptr) {
        return r;
    }
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) {
        r.output.append(buf, n);
    }
    const int status = pclose(p);
    // A command ended by a signal has no exit code and reports -1.
    r.exitCode = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace TestSupport
