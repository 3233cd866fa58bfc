// The engine log of a process killed with SIGKILL still holds its last lines.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <spawn.h>
#include <sys/wait.h>

// The child inherits this environment through posix_spawn; POSIX leaves the declaration to the
// program.
extern char** environ;

namespace fs = std::filesystem;

namespace {

TEST(LogFlushTest, AKilledProcessKeepsItsLastLines) {
    struct Case {
        const char* mode;
        const char* lastLine;
    };
    for (const Case& c :
         {Case{"warning", "last line, a warning"}, Case{"info", "last line, an info"}}) {
        const fs::path file = fs::temp_directory_path() /
                              ("tobrivanto-log-" + std::to_string(::getpid()) + c.mode + ".log");
        // The pid and the mode keep names apart between runs and cases, and removing a leftover
        // first means the text found below was written by this child.
        fs::remove(file);
        std::string exe = LOG_KILL_CHILD;
        std::string path = file.string();
        std::string mode = c.mode;
        // posix_spawn wants writable char pointers, hence the local string copies; the null ends
        // the list.
        char* argv[] = {exe.data(), path.data(), mode.data(), nullptr};
        pid_t pid = -1;
        ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // An ordinary exit fails here, so a child that returned 2 for bad arguments or 3 for a log
        // file it could not open is not mistaken for a killed one.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << c.mode << " " << status;
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_NE(text.str().find("line 0"), std::string::npos) << c.mode;
        EXPECT_NE(text.str().find(c.lastLine), std::string::npos) << c.mode << ":\n" << text.str();
        fs::remove(file);
    }
}

}  // namespace
