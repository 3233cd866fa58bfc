#pragma once

#include <cstddef>
#include <cstdint>

namespace Engine {

/// A generational handle: `index` names a slot of the object table, `generation` tells apart
/// the successive objects that lived in that slot. {0, 0} is the null id.
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;

    bool IsNull() const { return index == 0; }
    friend bool operator==(ObjectId a, ObjectId b) = default;
};

/// Base of every scene object and component. Each one gets an id in the process-wide object
/// table when it is built and gives it back when it is deleted, so that `Ref<T>` handles held
/// elsewhere read null afterwards. Main thread only.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId id() const { return m_id; }
    /// The id as one number, unique among live and dead objects of this process.
    uint64_t GetInstanceID() const {
        return (static_cast<uint64_t>(m_id.generation) << 32) | m_id.index;
    }
    /// True once the object is on its way out: `Destroy` without a delay was asked, or a
    /// delayed one came due (it stays readable until the frame ends). Until a delayed removal
    /// is due the object lives as any other.
    bool IsDestroying() const { return m_destroying; }

    /// Resolves an id to its live object, or null.
    static Object* Resolve(ObjectId id);
    /// The number of live objects in the table (for tests and leak checks).
    static size_t LiveCount();

protected:
    void MarkDestroying() { m_destroying = true; }
    friend class Runtime;

private:
    ObjectId m_id;
    bool m_destroying = false;
};

}  // namespace Engine
