#pragma once

#include <string>

namespace Engine {

/// An exclusive lock on the saved data of one data folder, held by one process at a time: a
/// second copy of the game on the same folder must not write over the first one's progress.
/// It is an advisory lock (flock) on a small file beside the database; the system drops it
/// when its holder ends, so a crash leaves no stale lock. The file holds the holder's process
/// id, for people.
class PrefsLock {
public:
    enum class Result {
        Held,         // this process holds the lock
        HeldByOther,  // another process holds it
        Unavailable,  // locks cannot be taken here (no file, no support): run unlocked
    };

    PrefsLock() = default;
    ~PrefsLock();
    PrefsLock(const PrefsLock&) = delete;
    PrefsLock& operator=(const PrefsLock&) = delete;

    /// Tries once to take the lock on `path`, never waiting; a held lock is released first.
    Result Acquire(const std::string& path);
    /// Releases the lock (nothing when none is held).
    void Release();
    bool held() const { return m_fd >= 0; }
    /// The process id written in the lock file by its holder, or 0 when unknown.
    static long HolderPid(const std::string& path);

private:
    int m_fd = -1;
};

}  // namespace Engine
