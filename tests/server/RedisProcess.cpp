/*
 * Runs a throwaway Redis server as a child process for tests that need a real one. The constructor
 * looks the program up, makes a private directory and launches the server on ports the kernel
 * picks until one answers a PING. A positive m_pid means a running child is owned here, and Stop
 * and the destructor rely on it to signal and reap that child. Failing to find or start the server
 * leaves a reason in m_why instead of throwing.
 */
#include "tests/server/RedisProcess.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include <hiredis/hiredis.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace ServerTests {

namespace fs = std::filesystem;

namespace {

// Searches PATH and then two system directories, since a server binary may lie in /usr/sbin, which
// a user's PATH can lack. Returns an empty string when no directory has an executable of that
// name.
std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    dirs += ":/usr/sbin:/usr/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        // For the last entry find returns npos, which min cuts to the length; start then becomes
        // size + 1 and ends the loop.
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        const fs::path candidate = fs::path(dirs.substr(start, end - start)) / name;
        // An empty PATH entry gives a bare name with no parent path; skipping it keeps the current
        // directory out of the search.
        if (!candidate.parent_path().empty() && ::access(candidate.c_str(), X_OK) == 0) {
            return candidate.string();
        }
        start = end + 1;
    }
    return {};
}

bool Answers(int port) {
    // 200000 microseconds, so one probe waits at most 0.2 seconds to connect.
    timeval tv{0, 200000};
    redisContext* c = redisConnectWithTimeout("127.0.0.1", port, tv);
    bool ok = false;
    if (c != nullptr && c->err == 0) {
        if (auto* r = static_cast<redisReply*>(redisCommand(c, "PING"))) {
            ok = r->type == REDIS_REPLY_STATUS;
            freeReplyObject(r);
        }
    }
    redisFree(c);
    return ok;
}

}  // namespace

// The port stays 0 in the bind, so the kernel picks a free one and getsockname reads it back.
int FreeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

RedisProcess::RedisProcess() {
    const std::string program = FindProgram("redis-server");
    if (program.empty()) {
        m_why = "redis-server is not installed (scripts/setup installs it)";
        return;
    }
    // Process id plus object address keeps objects alive at the same time in separate directories.
    m_dir = (fs::temp_directory_path() / ("tobrivanto-redis-" + std::to_string(::getpid()) + "-" +
                                          std::to_string(reinterpret_cast<uintptr_t>(this))))
                .string();
    fs::create_directories(m_dir);
    // Another process may take the port between asking and binding: try a few.
    for (int attempt = 0; attempt < 5 && m_pid <= 0; ++attempt) {
        Launch(program, FreeLoopbackPort());
    }
    // A more exact reason left by Launch is kept.
    if (m_pid <= 0 && m_why.empty()) {
        m_why = "redis-server did not start";
    }
}

bool RedisProcess::Launch(const std::string& program, int port) {
    const std::string portText = std::to_string(port);
    const std::string logFile = m_dir + "/redis.log";
    // With daemonize off the server stays the spawned child, so pid remains the process to signal
    // and wait for.
    std::vector<std::string> args = {program,     "--port",      portText, "--bind",
                                     "127.0.0.1", "--save",      "",       "--appendonly",
                                     "no",        "--dir",       m_dir,    "--logfile",
                                     logFile,     "--daemonize", "no",     "--protected-mode",
                                     "yes"};
    std::vector<char*> argv;
    for (std::string& a : args) {
        // The pointers lead into the strings of args, which must stay unchanged until the spawn.
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        m_why = "cannot start " + program;
        return false;
    }
    // 100 rounds with a 20 ms pause give the server at least 2 seconds before it is killed and
    // reaped.
    for (int i = 0; i < 100; ++i) {
        if (Answers(port)) {
            m_pid = pid;
            m_port = port;
            return true;
        }
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            return false;  // it exited (the port was taken): try another
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return false;
}

void RedisProcess::Stop() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
        // Makes a second call, such as the destructor's after an explicit Stop, do nothing.
        m_pid = -1;
    }
}

RedisProcess::~RedisProcess() {
    Stop();
    if (!m_dir.empty()) {
        // The error_code overload reports failure without throwing, which a destructor must not
        // do.
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
}

}  // namespace ServerTests
