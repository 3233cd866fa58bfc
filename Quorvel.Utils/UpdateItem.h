#pragma once

#include <array>
#include <cstdint>

#include "Quorvel.Utils/IUpdater.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace Quorvel::Utils {

/// One registration of an updater. Items are pooled: `Get` takes one from a process-wide ring
/// of 20 (or makes one) and `Cache` gives it back. Whoever holds the pointer `Get` returned
/// owns the item until it hands it to `Cache`. Main thread only.
/// What a pass reads of every item (the flags, then the delegate's call target) comes first,
/// so a pass touches the first 48 bytes of each.
class UpdateItem {
public:
    static constexpr int kPoolCapacity = 20;

    bool unscaled = false;
    /// Bound to a behaviour or an engine object, so the pass checks the owner first. Fixed
    /// by `Get` from `behaviour` and `update`, which do not change while the item is held.
    bool guarded = false;
    int32_t key = 0;
    int32_t priority = 0;
    /// The item's slot in its updater's sorted list.
    int32_t index = 0;
    UpdateDelegate update;
    /// The script component the callback belongs to, or none.
    Engine::Ref<Engine::Behaviour> behaviour;

    /// An item from the pool (or a new one) holding these values; the caller owns it.
    static UpdateItem* Get(int32_t key, int32_t priority, bool unscaled,
                           Engine::Ref<Engine::Behaviour> behaviour, const UpdateDelegate& update);
    /// Takes back ownership of `instance` (null is ignored): cleared and pooled, or deleted
    /// when the pool is full.
    static void Cache(UpdateItem* instance);

private:
    struct Pool {
        std::array<UpdateItem*, kPoolCapacity> cached_instances{};
        int cached_start = 0;
        int cached_length = 0;
        ~Pool();
    };
    static Pool s_pool;
};

}  // namespace Quorvel::Utils
