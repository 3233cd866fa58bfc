#pragma once

#include <string>

#include <sys/types.h>

namespace ServerTests {

/// A private redis-server on a free loopback port, with no persistence, for the lifetime of
/// the object. When redis-server is not installed or will not start, `available()` is false
/// and `why()` says so, so that callers can skip.
class RedisProcess {
public:
    RedisProcess();
    ~RedisProcess();
    RedisProcess(const RedisProcess&) = delete;
    RedisProcess& operator=(const RedisProcess&) = delete;

    bool available() const { return m_pid > 0; }
    const std::string& why() const { return m_why; }
    int port() const { return m_port; }
    /// Ends the server (a store that used it then finds it gone).
    void Stop();

private:
    bool Launch(const std::string& program, int port);

    pid_t m_pid = -1;
    int m_port = 0;
    std::string m_dir;
    std::string m_why;
};

/// A free TCP port on 127.0.0.1 at the time of asking.
int FreeLoopbackPort();

}  // namespace ServerTests
