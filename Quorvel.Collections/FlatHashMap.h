#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Quorvel::Collections {

/// A hash map with open addressing and linear probing that never shrinks and never allocates
/// per entry: once it has held n entries, inserting and erasing up to n entries again costs no
/// heap allocation. Erasing shifts the following entries back, so there are no tombstones.
/// Keys and values must be default-constructible and movable. Pointers returned by `Find`
/// stay valid until the next insertion or erasure.
template <class K, class V, class Hash = std::hash<K>>
class FlatHashMap {
public:
    FlatHashMap() = default;

    size_t Size() const { return m_size; }
    bool Empty() const { return m_size == 0; }

    /// The value stored under `key`, or null.
    V* Find(const K& key) {
        const size_t slot = Locate(key);
        return slot == kNone ? nullptr : &m_slots[slot].value;
    }
    const V* Find(const K& key) const {
        const size_t slot = Locate(key);
        return slot == kNone ? nullptr : &m_slots[slot].value;
    }
    bool Contains(const K& key) const { return Locate(key) != kNone; }

    /// Inserts (key, value) unless `key` is present. Returns the stored value and whether it
    /// was inserted; an existing value is left as it was.
    std::pair<V*, bool> TryEmplace(const K& key, V value) {
        if ((m_size + 1) * 2 > m_slots.size()) {
            Grow();
        }
        size_t i = Home(key);
        while (m_slots[i].used) {
            if (m_slots[i].key == key) {
                return {&m_slots[i].value, false};
            }
            i = (i + 1) & m_mask;
        }
        Slot& s = m_slots[i];
        s.key = key;
        s.value = std::move(value);
        s.used = true;
        ++m_size;
        return {&s.value, true};
    }

    /// Removes `key`; false when it is absent.
    bool Erase(const K& key) {
        V ignored;
        return Erase(key, ignored);
    }
    /// Removes `key` and moves its value to `out`; false (and `out` untouched) when absent.
    bool Erase(const K& key, V& out) {
        size_t hole = Locate(key);
        if (hole == kNone) {
            return false;
        }
        out = std::move(m_slots[hole].value);
        // Backward shift: pull each following entry of the run into the hole when the hole
        // lies between its home and its current slot, so that no look-up loses its way.
        size_t j = hole;
        while (true) {
            j = (j + 1) & m_mask;
            if (!m_slots[j].used) {
                break;
            }
            const size_t home = Home(m_slots[j].key);
            const bool movable =
                hole <= j ? (home <= hole || home > j) : (home <= hole && home > j);
            if (movable) {
                m_slots[hole].key = std::move(m_slots[j].key);
                m_slots[hole].value = std::move(m_slots[j].value);
                hole = j;
            }
        }
        m_slots[hole] = Slot{};
        --m_size;
        return true;
    }

    /// Removes every entry and keeps the capacity.
    void Clear() {
        for (auto& s : m_slots) {
            s = Slot{};
        }
        m_size = 0;
    }

    /// Calls `f(key, value)` for every entry, in no particular order. `f` must not insert or
    /// erase.
    template <class F>
    void ForEach(F&& f) {
        for (auto& s : m_slots) {
            if (s.used) {
                f(static_cast<const K&>(s.key), s.value);
            }
        }
    }

private:
    struct Slot {
        K key{};
        V value{};
        bool used = false;
    };
    static constexpr size_t kNone = ~size_t{0};
    static constexpr size_t kMinimumSlots = 16;

    size_t Home(const K& key) const {
        // Fibonacci hashing spreads sequential integer keys (std::hash is the identity for
        // them) over the whole table.
        const uint64_t h = static_cast<uint64_t>(Hash{}(key)) * 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(h >> m_shift);
    }

    size_t Locate(const K& key) const {
        if (m_size == 0) {
            return kNone;
        }
        size_t i = Home(key);
        while (m_slots[i].used) {
            if (m_slots[i].key == key) {
                return i;
            }
            i = (i + 1) & m_mask;
        }
        return kNone;
    }

    void Grow() {
        const size_t capacity = m_slots.empty() ? kMinimumSlots : m_slots.size() * 2;
        std::vector<Slot> old(capacity);
        old.swap(m_slots);
        m_mask = capacity - 1;
        m_shift = 64 - std::countr_zero(capacity);
        m_size = 0;
        for (auto& s : old) {
            if (s.used) {
                TryEmplace(s.key, std::move(s.value));
            }
        }
    }

    std::vector<Slot> m_slots;
    size_t m_size = 0;
    size_t m_mask = 0;
    int m_shift = 64;
};

}  // namespace Quorvel::Collections
