#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "Quorvel.Collections/FlatHashMap.h"
#include "engine/core/Delegate.h"
#include "engine/core/Errors.h"

namespace Quorvel::Collections {

/// The natural ascending order of a priority type as a three-way comparison. For floating
/// point, a not-a-number value sorts before every number and equals another not-a-number.
template <class P>
struct DefaultPriorityComparer {
    int32_t operator()(const P& a, const P& b) const {
        if constexpr (std::is_floating_point_v<P>) {
            if (std::isnan(a)) {
                return std::isnan(b) ? 0 : -1;
            }
            if (std::isnan(b)) {
                return 1;
            }
        }
        return a < b ? -1 : (b < a ? 1 : 0);
    }
};

/// A binary min-heap of values ordered by priority in which every entry also has a unique key,
/// so that any entry can be read or removed by key in O(log n). The head is the entry with the
/// smallest priority. Equal priorities are not kept in insertion order: A, B, C enqueued with
/// one priority into an empty queue come out A, C, B, and callers rely on exactly that order.
///
/// The queue owns its nodes; values are held by copy (a pointer value is held, not owned).
/// Nodes that leave the queue are parked above the live entries and reused, so once n entries
/// have been live together, further cycles of up to n entries allocate nothing. Main thread
/// only.
template <class K, class V, class P>
class KeyedPriorityQueue {
public:
    /// Negative when p1 orders before p2, zero when equal, positive otherwise.
    using CompareDelegate = Engine::Delegate<int32_t(const P& p1, const P& p2)>;
    /// (queue, value at the head before the change, value at the head now); a default `V`
    /// stands for an empty queue on either side.
    using KeyedPriorityQueueHeadChangeDelegate =
        Engine::Delegate<void(KeyedPriorityQueue& q, const V& oriHead, const V& newHead)>;

    /// Called when an `Enqueue` puts a new entry at the head (into an empty queue, or strictly
    /// before the old head) and when `RemoveFromQueue` removes the head. Never by `Dequeue`.
    /// An error it raises propagates to the caller of that operation; the queue is consistent
    /// by then.
    KeyedPriorityQueueHeadChangeDelegate onHeadChanged;
    /// Replaces the natural order of `P` while set.
    CompareDelegate priorityComparer;

    KeyedPriorityQueue() : mHeap(1) {}

    /// Inserts an entry. Throws `Engine::ArgumentError` when `key` is already live (the queue
    /// is then unchanged).
    void Enqueue(const K& key, V value, P priority) {
        const int32_t next = mCount + 1;
        if (static_cast<size_t>(next) == mHeap.size()) {
            // Grow by exactly one spent node; harmless if the key turns out to be taken.
            mHeap.push_back(Slot{P{}, static_cast<uint32_t>(mNodes.size())});
            mNodes.emplace_back();
            mNodes.back().index = next;
        }
        std::optional<V> oriHead;
        if (onHeadChanged && mCount > 0) {
            oriHead = NodeAt(1).value;
        }
        const uint32_t nodeId = mHeap[size_t(next)].node;
        if (!mDict.TryEmplace(key, nodeId).second) {
            throw Engine::ArgumentError(
                "An element with the same key already exists in the KeyedPriorityQueue");
        }

        mCount = next;
        Node& node = mNodes[nodeId];
        node.key = key;
        node.value = std::move(value);
        // Sift up with a hole: a parent moves down only for a strictly smaller priority.
        int32_t i = next;
        while (i > 1 && Less(priority, mHeap[size_t(i / 2)].priority)) {
            Place(i, mHeap[size_t(i / 2)]);
            i /= 2;
        }
        Place(i, Slot{std::move(priority), nodeId});

        if (i == 1 && onHeadChanged) {
            const V newHead = node.value;
            onHeadChanged(*this, oriHead ? *oriHead : V{}, newHead);
        }
    }

    /// Removes the head and returns its value. Throws `Engine::InvalidOperationError` ("Empty
    /// Queue") when empty.
    V Dequeue() {
        K key;
        P priority;
        return Dequeue(key, priority);
    }
    /// The same, also giving the head's key and priority.
    V Dequeue(K& key, P& priority) {
        if (mCount <= 0) {
            throw Engine::InvalidOperationError("Empty Queue");
        }
        const Slot head = mHeap[1];
        const int32_t parked = mCount;
        Place(1, mHeap[size_t(parked)]);
        mHeap[size_t(parked)] = head;
        mNodes[head.node].index = parked;
        mCount -= 1;
        Node& node = mNodes[head.node];
        mDict.Erase(node.key);
        Heapify(1);

        key = std::move(node.key);
        priority = std::move(mHeap[size_t(parked)].priority);
        V value = std::move(node.value);
        Spend(parked);
        return value;
    }

    /// The value at the head. Throws "Empty Queue" when empty. The reference is valid until the
    /// queue next changes.
    const V& Peek() const {
        if (mCount <= 0) {
            throw Engine::InvalidOperationError("Empty Queue");
        }
        return NodeAt(1).value;
    }
    /// The same, also giving the head's key and priority.
    const V& Peek(K& key, P& priority) const {
        const V& value = Peek();
        key = NodeAt(1).key;
        priority = mHeap[1].priority;
        return value;
    }

    /// Removes the entry with `key` wherever it is. The outputs are set to defaults first;
    /// false when the key is not live.
    bool RemoveFromQueue(const K& key, V& value, P& priority) {
        value = V{};
        priority = P{};
        uint32_t nodeId = 0;
        if (mCount <= 0 || !mDict.Erase(key, nodeId)) {
            return false;
        }
        const int32_t i = mNodes[nodeId].index;
        const Slot removed = mHeap[size_t(i)];
        const int32_t parked = mCount;
        Place(i, mHeap[size_t(parked)]);
        mHeap[size_t(parked)] = removed;
        mNodes[nodeId].index = parked;
        mCount -= 1;
        if (i <= mCount) {
            Heapify(i);
            HeapUp(i);
        }

        // The outputs are taken before the notification so that a callback that enqueues
        // (and so reuses the parked node) cannot change them.
        value = std::move(mNodes[nodeId].value);
        priority = std::move(mHeap[size_t(parked)].priority);
        Spend(parked);
        if (i == 1 && onHeadChanged) {
            const V newHead = mCount >= 1 ? NodeAt(1).value : V{};
            onHeadChanged(*this, value, newHead);
        }
        return true;
    }
    /// The same without the outputs.
    bool RemoveFromQueue(const K& key) {
        V value;
        P priority;
        return RemoveFromQueue(key, value, priority);
    }

    /// The value stored under `key`; `value` is the default and the result false when the key
    /// is not live.
    bool TryGetItem(const K& key, V& value) const {
        P priority;
        return TryGetItem(key, value, priority);
    }
    bool TryGetItem(const K& key, V& value, P& priority) const {
        const uint32_t* nodeId = mCount > 0 ? mDict.Find(key) : nullptr;
        if (nodeId == nullptr) {
            value = V{};
            priority = P{};
            return false;
        }
        const Node& node = mNodes[*nodeId];
        value = node.value;
        priority = mHeap[size_t(node.index)].priority;
        return true;
    }

    /// Whether `key` is live.
    bool Contains(const K& key) const { return mDict.Contains(key); }
    /// The number of live entries.
    int32_t Count() const { return mCount; }

private:
    // The heap keeps each priority beside its node's number so that sifting reads one
    // contiguous array; the node keeps the key, the value and its slot.
    struct Slot {
        P priority{};
        uint32_t node = 0;
    };
    struct Node {
        K key{};
        V value{};
        int32_t index = 0;
    };

    int32_t Compare(const P& p1, const P& p2) const {
        return priorityComparer ? priorityComparer(p1, p2) : mComparer(p1, p2);
    }
    bool Less(const P& p1, const P& p2) const { return Compare(p1, p2) < 0; }

    const Node& NodeAt(int32_t slot) const { return mNodes[mHeap[size_t(slot)].node]; }
    void Place(int32_t slot, const Slot& s) {
        mHeap[size_t(slot)] = s;
        mNodes[s.node].index = slot;
    }
    void Spend(int32_t slot) {
        Node& node = mNodes[mHeap[size_t(slot)].node];
        node.key = K{};
        node.value = V{};
        mHeap[size_t(slot)].priority = P{};
    }

    // Sift-down. A child replaces its parent only when strictly smaller; of two equal
    // children the left one is taken.
    void Heapify(int32_t i) {
        const Slot moving = mHeap[size_t(i)];
        while (true) {
            const int32_t left = 2 * i;
            const int32_t right = left + 1;
            int32_t s = i;
            const P* smallest = &moving.priority;
            if (left <= mCount && Less(mHeap[size_t(left)].priority, *smallest)) {
                s = left;
                smallest = &mHeap[size_t(left)].priority;
            }
            if (right <= mCount && Less(mHeap[size_t(right)].priority, *smallest)) {
                s = right;
            }
            if (s == i) {
                break;
            }
            Place(i, mHeap[size_t(s)]);
            i = s;
        }
        Place(i, moving);
    }

    // Sift-up; returns the final slot.
    int32_t HeapUp(int32_t i) {
        const Slot moving = mHeap[size_t(i)];
        while (i > 1 && Less(moving.priority, mHeap[size_t(i / 2)].priority)) {
            Place(i, mHeap[size_t(i / 2)]);
            i /= 2;
        }
        Place(i, moving);
        return i;
    }

    DefaultPriorityComparer<P> mComparer;
    FlatHashMap<K, uint32_t> mDict;
    std::vector<Slot> mHeap;  // 1-based; slot 0 is never used
    std::vector<Node> mNodes;
    int32_t mCount = 0;
};

}  // namespace Quorvel::Collections
