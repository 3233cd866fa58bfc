#include "Quorvel.Utils/Updater.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/SafeInvoke.h"

namespace Quorvel::Utils {

Updater::~Updater() {
    for (UpdateItem* item : mSortedUpdaters) {
        delete item;
    }
    while (mNewUpdaters.Count() > 0) {
        delete mNewUpdaters.Dequeue();
    }
    for (UpdateItem* item : mToAddUpdaters) {
        delete item;
    }
}

int32_t Updater::Count() const {
    return static_cast<int32_t>(mUpdaters.Size() + mToAddUpdaters.size()) + mNewUpdaters.Count();
}

void Updater::AddInternal(const UpdateDelegate& update, bool ignoreBehaviour, int32_t priority,
                          bool unscaled) {
    if (!update) {
        return;
    }
    const int32_t key = KeyOf(update);
    if (mUpdaters.Contains(key) || mNewUpdaters.Contains(key)) {
        return;
    }
    if (std::any_of(mToAddUpdaters.begin(), mToAddUpdaters.end(),
                    [key](const UpdateItem* item) { return item->key == key; })) {
        return;
    }
    Engine::Ref<Engine::Behaviour> owner;
    if (!ignoreBehaviour) {
        owner = dynamic_cast<Engine::Behaviour*>(update.TargetObject());
    }
    UpdateItem* item = UpdateItem::Get(key, priority, unscaled, owner, update);
    if (mUpdating) {
        mToAddUpdaters.push_back(item);
    } else {
        mNewUpdaters.Enqueue(key, item, priority);
    }
}

void Updater::RemoveInternal(const UpdateDelegate& update) {
    if (update) {
        RemoveKey(KeyOf(update));
    }
}

void Updater::RemoveKey(int32_t key) {
    UpdateItem* active = nullptr;
    if (mUpdaters.Erase(key, active)) {
        const int32_t s = active->index;
        if (mUpdating && s <= mInterior) {
            // Not yet visited in this pass: it is gone and will not be called.
            mInterior -= 1;
        }
        RemoveSlot(s);
        return;
    }
    UpdateItem* pending = nullptr;
    int32_t priority = 0;
    if (mNewUpdaters.RemoveFromQueue(key, pending, priority)) {
        UpdateItem::Cache(pending);
        if (mUpdating) {
            // The pass reserved a slot for it: give back the top slot of the empty block.
            const int32_t s = mInterior + mNewCount;
            mNewCount -= 1;
            if (mNewCount > 0) {
                mNewPriority = HeadPriority();
            }
            RemoveSlot(s);
        }
        return;
    }
    auto deferred = std::find_if(mToAddUpdaters.begin(), mToAddUpdaters.end(),
                                 [key](const UpdateItem* item) { return item->key == key; });
    if (deferred != mToAddUpdaters.end()) {
        UpdateItem::Cache(*deferred);
        mToAddUpdaters.erase(deferred);
    }
}

void Updater::RemoveSlot(int32_t s) {
    if (UpdateItem* item = mSortedUpdaters[size_t(s)]; item != nullptr && item == mCalling) {
        mCallingRemoved = true;
    } else {
        UpdateItem::Cache(item);
    }
    mSortedUpdaters.erase(mSortedUpdaters.begin() + s);
    mWalkMoved = true;
    for (int32_t i = static_cast<int32_t>(mSortedUpdaters.size()) - 1; i >= s; --i) {
        if (UpdateItem* item = mSortedUpdaters[size_t(i)]) {
            item->index = i;
        }
    }
}

int32_t Updater::HeadPriority() const {
    int32_t key = 0;
    int32_t priority = 0;
    mNewUpdaters.Peek(key, priority);
    return priority;
}

UpdateItem* Updater::MergeHead(int32_t slot) {
    UpdateItem* item = mNewUpdaters.Dequeue();
    mSortedUpdaters[size_t(slot)] = item;
    item->index = slot;
    mUpdaters.TryEmplace(item->key, item);
    return item;
}

bool Updater::Guard(UpdateItem* item) {
    if (!item->behaviour.id().IsNull()) {
        const Engine::Behaviour* owner = item->behaviour.Get();
        if (owner == nullptr) {
            // The component is deleted and its callback would run on freed memory.
            RemoveKey(item->key);
            return false;
        }
        return owner->isActiveAndEnabled();
    }
    if (item->update.TargetObject() == nullptr) {
        RemoveKey(item->key);
        return false;
    }
    return true;
}

void Updater::Call(UpdateItem* item, float deltaTime, float unscaledDeltaTime) {
    if (item->guarded) [[unlikely]] {
        if (!Guard(item)) {
            return;
        }
    }
    const float delta = item->unscaled ? unscaledDeltaTime : deltaTime;
    mCalling = item;
    Engine::InvokeSafely("Update callback", [&] { item->update(delta); });
    mCalling = nullptr;
    if (mCallingRemoved) [[unlikely]] {
        // Pooled only now: the callback removed its own item while running from it.
        mCallingRemoved = false;
        UpdateItem::Cache(item);
    }
}

void Updater::Update(float deltaTime, float unscaledDeltaTime) {
    ENGINE_ASSERT(!mUpdating, "a pass of an updater was started inside its own pass");
    if (mUpdating) {
        return;
    }
    mUpdating = true;
    const int32_t oldCount = static_cast<int32_t>(mSortedUpdaters.size());
    mNewPriority = kNoPriority;
    mNewCount = mNewUpdaters.Count();
    if (mNewCount > 0) {
        mSortedUpdaters.resize(size_t(oldCount + mNewCount), nullptr);
        mNewPriority = HeadPriority();
    }
    // The empty slots form one block just above mInterior; visited items lie above it.
    // Callbacks that remove items move mInterior and mNewCount (see RemoveKey).
    mInterior = oldCount - 1;
    // The walk keeps its position and the list in locals so the next step does not wait on
    // reloading them after every call; a callback that removes an item raises mWalkMoved and
    // they are read again. Callbacks only ever see the members, which are kept current.
    int32_t interior = mInterior;
    UpdateItem** slots = mSortedUpdaters.data();
    mWalkMoved = false;
    while (true) {
        UpdateItem* item;
        if (mNewCount == 0) [[likely]] {
            // All merged (nothing is merged during a pass, so this holds to the end of it): the
            // walk only steps down. One call site keeps the call and its catch inline.
            if (interior < 0) {
                break;
            }
            item = slots[interior];
            interior -= 1;
            mInterior = interior;
        } else {
            if (mInterior < 0) {
                mNewCount -= 1;
                item = MergeHead(mNewCount);
            } else if (UpdateItem* p = mSortedUpdaters[size_t(mInterior)];
                       mNewPriority < p->priority) {
                item = MergeHead(mInterior + mNewCount);
                mNewCount -= 1;
                if (mNewCount > 0) {
                    mNewPriority = HeadPriority();
                }
            } else {
                const int32_t slot = mInterior + mNewCount;
                mSortedUpdaters[size_t(slot)] = p;
                p->index = slot;
                mSortedUpdaters[size_t(mInterior)] = nullptr;
                mInterior -= 1;
                item = p;
            }
            interior = mInterior;
        }
        Call(item, deltaTime, unscaledDeltaTime);
        if (mWalkMoved) [[unlikely]] {
            mWalkMoved = false;
            interior = mInterior;
            slots = mSortedUpdaters.data();
        }
    }
    for (UpdateItem* item : mToAddUpdaters) {
        mNewUpdaters.Enqueue(item->key, item, item->priority);
    }
    mToAddUpdaters.clear();
    mUpdating = false;
}

}  // namespace Quorvel::Utils
