#include "engine/core/Object.h"

#include <vector>

#include "engine/core/Assert.h"

namespace Engine {

namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
    uint32_t nextFree = 0;
};

// Slot 0 is never used so that the zero id is null.
struct ObjectTable {
    std::vector<Slot> slots{Slot{}};
    uint32_t freeHead = 0;
    size_t live = 0;

    ObjectId Add(Object* object) {
        uint32_t index;
        if (freeHead != 0) {
            index = freeHead;
            freeHead = slots[index].nextFree;
        } else {
            index = static_cast<uint32_t>(slots.size());
            slots.emplace_back();
        }
        slots[index].object = object;
        ++live;
        return {index, slots[index].generation};
    }

    void Remove(ObjectId id) {
        Slot& slot = slots[id.index];
        slot.object = nullptr;
        // Generation 0 is reserved so a wrapped counter never revives an old handle as live.
        slot.generation = slot.generation + 1 == 0 ? 1 : slot.generation + 1;
        slot.nextFree = freeHead;
        freeHead = id.index;
        --live;
    }
};

// Never destroyed: objects kept by other statics (cached templates, the sound manager's
// sources) die at exit in an order no table with static storage could be sure to outlive.
ObjectTable& Table() {
    static ObjectTable* const table = new ObjectTable;
    return *table;
}

}  // namespace

Object::Object() : m_id(Table().Add(this)) {}

Object::~Object() {
    Table().Remove(m_id);
}

Object* Object::Resolve(ObjectId id) {
    if (id.index == 0) {
        return nullptr;
    }
    auto& table = Table();
    if (id.index >= table.slots.size()) {
        return nullptr;
    }
    const Slot& slot = table.slots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
}

size_t Object::LiveCount() {
    return Table().live;
}

}  // namespace Engine
