#pragma once

#include <vector>

#include "engine/core/Routine.h"

namespace Engine {

/// Keeps the running routines and resumes them in the frame's routine phase. A routine is
/// owned by an object (a behaviour or a scene object); it stops, and its frame is destroyed,
/// when that owner is destroyed or is not active in the hierarchy.
class RoutineScheduler {
public:
    ~RoutineScheduler();

    /// Runs `routine` up to its first wait; keeps it if it has not ended.
    RoutineHandle Start(Object* owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const Object* owner);
    /// Resumes every routine whose wait is over (routines started meanwhile wait for the
    /// next phase).
    void ResumeDue();
    void Clear();
    size_t Count() const;

private:
    struct Entry {
        uint64_t id;
        ObjectId owner;
        Routine::Handle root;
    };
    /// Destroys the entry's frame, or, when it is the routine running right now (a routine
    /// stopping itself), leaves that to the end of its resume.
    void Kill(Entry& e);
    static bool OwnerRunning(ObjectId owner);
    static bool WaitOver(const RoutineWait& wait);

    std::vector<Entry> m_entries;
    uint64_t m_nextId = 1;
    Routine::Handle m_running;
    bool m_stopRunning = false;
};

}  // namespace Engine
