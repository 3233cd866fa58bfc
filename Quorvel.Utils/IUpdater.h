#pragma once

#include <cstdint>

#include "engine/core/Delegate.h"

namespace Quorvel::Utils {

/// A frame callback; the argument is the pass's delta time in seconds (scaled or unscaled,
/// as the callback was registered). Two delegates naming the same target and function are the
/// same callback.
using UpdateDelegate = Engine::Delegate<void(float)>;

/// Something that calls registered callbacks once per pass in ascending priority. A callback
/// is registered at most once; registering it again changes nothing.
class IUpdater {
public:
    /// The priority of the forms without one: after every explicit priority below it.
    static constexpr int32_t kDefaultPriority = 2147483647;

    virtual ~IUpdater() = default;
    /// Registers `update` at the default priority with scaled time.
    virtual void Add(const UpdateDelegate& update) = 0;
    /// Registers `update` at `priority` (smaller runs first) with scaled time.
    virtual void Add(const UpdateDelegate& update, int32_t priority) = 0;
    /// Registers `update` at the default priority with unscaled time.
    virtual void AddUnScaled(const UpdateDelegate& update) = 0;
    /// Registers `update` at `priority` with unscaled time.
    virtual void AddUnScaled(const UpdateDelegate& update, int32_t priority) = 0;
    /// Unregisters `update`; it is not called again, not even later in a running pass.
    virtual void Remove(const UpdateDelegate& update) = 0;
};

}  // namespace Quorvel::Utils
