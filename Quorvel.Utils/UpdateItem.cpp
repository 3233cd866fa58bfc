/*
 * Recycles items through a ring shared by the whole process, so that steady adding and removing
 * needs few allocations. Get takes the oldest cached item from the start of the ring and fills in
 * its fields, and Cache clears a returned item and stores it behind the newest.
 */
#include "Quorvel.Utils/UpdateItem.h"

namespace Quorvel::Utils {

UpdateItem::Pool UpdateItem::s_pool;

UpdateItem::Pool::~Pool() {
    // Only the filled stretch is walked, from the oldest item on; items still held belong to their
    // holder.
    for (int i = 0; i < cached_length; ++i) {
        delete cached_instances[size_t((cached_start + i) % kPoolCapacity)];
    }
}

UpdateItem* UpdateItem::Get(int32_t key, int32_t priority, bool unscaled,
                            Engine::Ref<Engine::Behaviour> behaviour,
                            const UpdateDelegate& update) {
    UpdateItem* item;
    Pool& pool = s_pool;
    if (pool.cached_length == 0) {
        item = new UpdateItem();
    } else {
        item = pool.cached_instances[size_t(pool.cached_start)];
        pool.cached_instances[size_t(pool.cached_start)] = nullptr;
        pool.cached_start = (pool.cached_start + 1) % kPoolCapacity;
        pool.cached_length -= 1;
    }
    item->key = key;
    item->priority = priority;
    item->unscaled = unscaled;
    item->behaviour = behaviour;
    item->update = update;
    // Worked out once here so that a pass need only test a flag for callbacks without an owner.
    item->guarded = !item->behaviour.id().IsNull() || !update.TargetObjectId().IsNull();
    return item;
}

void UpdateItem::Cache(UpdateItem* instance) {
    if (instance == nullptr) {
        return;
    }
    instance->key = 0;
    instance->priority = 0;
    instance->index = 0;
    instance->unscaled = false;
    instance->guarded = false;
    instance->behaviour = nullptr;
    instance->update = nullptr;
    Pool& pool = s_pool;
    if (pool.cached_length == kPoolCapacity) {
        delete instance;
        return;
    }
    // The first free slot, wrapped: start 18 and length 5 give 23 % 20 = slot 3.
    pool.cached_instances[size_t((pool.cached_start + pool.cached_length) % kPoolCapacity)] =
        instance;
    pool.cached_length += 1;
}

}  // namespace Quorvel::Utils
