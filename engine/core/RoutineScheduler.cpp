/*
 * Runs each routine to its first wait in `Start`, then once per `ResumeDue` checks the wait of its
 * deepest suspended routine and resumes that one. The list can change while a routine runs, so
 * stopping empties an entry's slot and `ResumeDue` erases empty slots after its loop. `m_running`
 * and `m_stopRunning` let a routine stop itself without its frame being destroyed under it.
 */
#include "engine/core/RoutineScheduler.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/SafeInvoke.h"
#include "engine/core/Time.h"

namespace Engine {

RoutineScheduler::~RoutineScheduler() {
    Clear();
}

bool RoutineScheduler::OwnerRunning(ObjectId owner) {
    Object* o = Object::Resolve(owner);
    if (o == nullptr) {
        return false;
    }
    if (auto* go = dynamic_cast<GameObject*>(o)) {
        return go->activeInHierarchy();
    }
    if (auto* c = dynamic_cast<Component*>(o)) {
        return c->gameObject() != nullptr && c->gameObject()->activeInHierarchy();
    }
    return true;
}

bool RoutineScheduler::WaitOver(const RoutineWait& wait) {
    // Holds for each kind: a zero-second wait begun in frame 10 ends in frame 11 at the earliest.
    if (Time::frameCount() <= wait.frame) {
        return false;
    }
    switch (wait.kind) {
        case RoutineWait::Kind::None:
        case RoutineWait::Kind::NextFrame:
            return true;
        case RoutineWait::Kind::GameTime:
            return Time::time() >= wait.until;
        case RoutineWait::Kind::RealTime:
            return Time::realtimeSinceStartup() >= wait.until;
        case RoutineWait::Kind::Until: {
            bool over = true;
            if (wait.predicate) {
                if (!InvokeSafely("routine wait condition", [&] { over = wait.predicate(); })) {
                    over = true;  // a failing condition must not hold the routine forever
                }
            }
            return over;
        }
    }
    return true;
}

RoutineHandle RoutineScheduler::Start(Object* owner, Routine routine) {
    if (!routine.valid()) {
        return {};
    }
    Routine::Handle root = routine.Release();
    root.promise().root = &root.promise();
    root.promise().leaf = root;
    Routine::Resume(root);
    if (root.done()) {
        // A routine that ends without waiting gets no entry, and its caller gets the invalid
        // handle, id 0.
        root.destroy();
        return {};
    }
    const uint64_t id = m_nextId++;
    // Without an owner the id is null, and `ResumeDue` skips the owner check.
    m_entries.push_back({id, owner ? owner->id() : ObjectId{}, root});
    return {id};
}

void RoutineScheduler::Kill(Entry& e) {
    if (!e.root) {
        return;
    }
    // Destroying a coroutine that is executing is undefined behaviour, so only a flag is set here.
    if (e.root == m_running) {
        m_stopRunning = true;
        return;
    }
    // Destroying a frame may destroy objects whose destructors stop routines: clear the slot
    // first.
    Routine::Handle root = std::exchange(e.root, {});
    root.destroy();
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    for (auto& e : m_entries) {
        if (e.id == handle.id) {
            Kill(e);
        }
    }
}

void RoutineScheduler::StopAll(const Object* owner) {
    if (owner == nullptr) {
        return;
    }
    for (auto& e : m_entries) {
        if (e.owner == owner->id()) {
            Kill(e);
        }
    }
}

void RoutineScheduler::ResumeDue() {
    // Entries added during the loop lie past `count`. The second bound covers a list that shrinks
    // meanwhile.
    const size_t count = m_entries.size();
    for (size_t i = 0; i < count && i < m_entries.size(); ++i) {
        Entry& e = m_entries[i];
        if (!e.root) {
            continue;
        }
        if (!e.owner.IsNull() && !OwnerRunning(e.owner)) {
            Kill(e);
            continue;
        }
        Routine::Handle leaf = e.root.promise().leaf;
        if (!WaitOver(leaf.promise().wait)) {
            continue;
        }
        // Cleared before the resume, because the same routine may record its next wait during it.
        leaf.promise().wait = {};
        // Resuming may start routines (growing the vector): keep the handle, not the entry.
        Routine::Handle root = e.root;
        m_running = root;
        m_stopRunning = false;
        Routine::Resume(leaf);
        m_running = {};
        if (root.done() || m_stopRunning) {
            // Searched by handle, as the entry may have moved; the slot is emptied before the
            // frame goes, so destructors that stop routines do not find it.
            for (auto& f : m_entries) {
                if (f.root == root) {
                    f.root = {};
                }
            }
            root.destroy();
        }
    }
    std::erase_if(m_entries, [](const Entry& e) { return !e.root; });
}

void RoutineScheduler::Clear() {
    // Repeats because destructors run by `destroy` may start new routines, which land in the
    // emptied member list.
    while (!m_entries.empty()) {
        std::vector<Entry> entries = std::move(m_entries);
        m_entries.clear();
        for (auto& e : entries) {
            if (e.root) {
                e.root.destroy();
            }
        }
    }
}

size_t RoutineScheduler::Count() const {
    size_t n = 0;
    for (const auto& e : m_entries) {
        n += e.root ? 1 : 0;
    }
    return n;
}

}  // namespace Engine
