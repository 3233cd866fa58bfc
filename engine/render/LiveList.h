#pragma once

#include <algorithm>
#include <vector>

#include "engine/core/Assert.h"

namespace Engine {

/// The components of one kind that are enabled on active objects, kept by the components
/// themselves from `OnEnable` to `OnDisable`. Each member keeps its own slot number so that
/// leaving is O(1); with `keepOrder` members stay in the order they joined (cameras, where
/// the first one tagged "MainCamera" is the main one), otherwise the last one fills the hole.
/// Main thread only; holds raw pointers that live exactly as long as the membership.
template <class T, bool keepOrder = false>
class LiveList {
public:
    void Add(T* item, int& slot) {
        ENGINE_ASSERT(slot < 0, "component joined its list twice");
        slot = static_cast<int>(m_items.size());
        m_items.push_back(item);
        m_slots.push_back(&slot);
    }
    void Remove(int& slot) {
        if (slot < 0 || size_t(slot) >= m_items.size()) {
            slot = -1;
            return;
        }
        const size_t i = size_t(slot);
        if constexpr (keepOrder) {
            m_items.erase(m_items.begin() + std::ptrdiff_t(i));
            m_slots.erase(m_slots.begin() + std::ptrdiff_t(i));
            for (size_t k = i; k < m_slots.size(); ++k) {
                *m_slots[k] = static_cast<int>(k);
            }
        } else {
            m_items[i] = m_items.back();
            m_slots[i] = m_slots.back();
            *m_slots[i] = static_cast<int>(i);
            m_items.pop_back();
            m_slots.pop_back();
        }
        slot = -1;
    }
    const std::vector<T*>& items() const { return m_items; }

private:
    std::vector<T*> m_items;
    std::vector<int*> m_slots;
};

}  // namespace Engine
