#pragma once

#include <cstdint>
#include <vector>

#include "Quorvel.Collections/FlatHashMap.h"
#include "Quorvel.Collections/KeyedPriorityQueue.h"
#include "Quorvel.Utils/IUpdater.h"
#include "Quorvel.Utils/UpdateItem.h"

namespace Quorvel::Utils {

/// Calls its callbacks once per pass in ascending priority. Active callbacks sit in a list
/// sorted so that the last slot holds the smallest priority, walked from the last slot down;
/// callbacks registered between passes wait in a priority queue and are merged into the walk
/// at the start of the next pass, and callbacks registered during a pass wait for the pass
/// after. At equal priority, callbacks active before a pass run before those merged in it.
///
/// A callback bound to a script component is skipped while that component is disabled or
/// its object inactive; a callback bound to any engine object is dropped once that object is
/// deleted. Errors raised by callbacks are logged and the pass goes on. Items are owned by the
/// updater while registered. Main thread only; passes never nest.
class Updater final : public IUpdater {
public:
    Updater() = default;
    ~Updater() override;
    Updater(const Updater&) = delete;
    Updater& operator=(const Updater&) = delete;

    void Add(const UpdateDelegate& update) override {
        AddInternal(update, false, kDefaultPriority, false);
    }
    void Add(const UpdateDelegate& update, int32_t priority) override {
        AddInternal(update, false, priority, false);
    }
    void AddUnScaled(const UpdateDelegate& update) override {
        AddInternal(update, false, kDefaultPriority, true);
    }
    void AddUnScaled(const UpdateDelegate& update, int32_t priority) override {
        AddInternal(update, false, priority, true);
    }
    void Remove(const UpdateDelegate& update) override { RemoveInternal(update); }

    /// One pass: merges the pending callbacks and calls every callback once, with
    /// `unscaledDeltaTime` (seconds) for those registered unscaled and `deltaTime` for the rest.
    void Update(float deltaTime, float unscaledDeltaTime);

    /// The number of registered callbacks: active, pending and deferred.
    int32_t Count() const;

private:
    static constexpr int32_t kNoPriority = 2147483647;

    void AddInternal(const UpdateDelegate& update, bool ignoreBehaviour, int32_t priority,
                     bool unscaled);
    void RemoveInternal(const UpdateDelegate& update);
    void RemoveKey(int32_t key);
    int32_t HeadPriority() const;
    // Merges the head pending item into `slot` and makes it active.
    UpdateItem* MergeHead(int32_t slot);
    // Pools the item in slot s, erases the slot and renumbers the slots above it.
    void RemoveSlot(int32_t s);
    // False when the callback's owner is disabled or inactive (skip it) or deleted (dropped).
    bool Guard(UpdateItem* item);
    // Inlined into the pass: the walk is the hot loop of every frame.
    __attribute__((always_inline)) inline void Call(UpdateItem* item, float deltaTime,
                                                    float unscaledDeltaTime);
    static int32_t KeyOf(const UpdateDelegate& update) {
        return static_cast<int32_t>(update.Key());
    }

    Collections::FlatHashMap<int32_t, UpdateItem*> mUpdaters;
    std::vector<UpdateItem*> mSortedUpdaters;  // owns the active items
    Collections::KeyedPriorityQueue<int32_t, UpdateItem*, int32_t> mNewUpdaters;  // owns them
    std::vector<UpdateItem*> mToAddUpdaters;                                      // owns them
    bool mUpdating = false;
    int32_t mNewCount = 0;
    int32_t mNewPriority = kNoPriority;
    int32_t mInterior = -1;
    UpdateItem* mCalling = nullptr;  // the item whose callback is running
    bool mCallingRemoved = false;    // it removed itself: pool it once the call returns
    bool mWalkMoved = false;         // a slot was erased: the pass rereads its position
};

}  // namespace Quorvel::Utils
