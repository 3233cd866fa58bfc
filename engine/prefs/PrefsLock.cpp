/*
 * Uses a non-blocking flock on an open descriptor, which m_fd keeps for as long as the lock is
 * held. Acquire records the process id only after winning the lock. HolderPid reads that id
 * without locking, so it works while another process is the holder.
 */
#include "engine/prefs/PrefsLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace Engine {

PrefsLock::~PrefsLock() {
    Release();
}

PrefsLock::Result PrefsLock::Acquire(const std::string& path) {
    Release();
    // Close-on-exec: a program this process starts must not inherit the lock.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return Result::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Copied at once, because close may change errno and the result depends on it.
        const int error = errno;
        ::close(fd);
        return error == EWOULDBLOCK ? Result::HeldByOther : Result::Unavailable;
    }
    m_fd = fd;
    const std::string pid = std::to_string(long(::getpid())) + "\n";
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
    }
    return Result::Held;
}

void PrefsLock::Release() {
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
        m_fd = -1;
    }
}

long PrefsLock::HolderPid(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return 0;
    }
    char buffer[32] = {};
    // Reading at most 31 of the 32 zeroed bytes leaves a terminator for strtol.
    const ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
    ::close(fd);
    return n > 0 ? std::strtol(buffer, nullptr, 10) : 0;
}

}  // namespace Engine
