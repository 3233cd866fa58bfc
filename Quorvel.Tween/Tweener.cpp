#include "Quorvel.Tween/Tweener.h"

#include <unordered_map>
#include <vector>

#include "engine/core/Assert.h"

namespace Quorvel::Common::Tween {

namespace {

/// A first-in first-out queue on a ring that only grows: once it has held n items, cycling
/// up to n items through it allocates nothing.
class RingQueue {
public:
    void Push(TweenerBase<>* item) {
        if (m_count == m_items.size()) {
            Grow();
        }
        m_items[(m_head + m_count) % m_items.size()] = item;
        ++m_count;
    }
    TweenerBase<>* Pop() {
        if (m_count == 0) {
            return nullptr;
        }
        TweenerBase<>* item = m_items[m_head];
        m_items[m_head] = nullptr;
        m_head = (m_head + 1) % m_items.size();
        --m_count;
        return item;
    }
    size_t size() const { return m_count; }

private:
    void Grow() {
        std::vector<TweenerBase<>*> grown(m_items.empty() ? 8 : m_items.size() * 2, nullptr);
        for (size_t i = 0; i < m_count; ++i) {
            grown[i] = m_items[(m_head + i) % m_items.size()];
        }
        m_items = std::move(grown);
        m_head = 0;
    }

    std::vector<TweenerBase<>*> m_items;
    size_t m_head = 0;
    size_t m_count = 0;
};

struct Pool {
    std::vector<RingQueue> cached_tweeners;  // by type index
    std::unordered_map<std::type_index, int32_t> type_indices;
    std::vector<std::unique_ptr<TweenerBase<>>> made;

    Pool() { type_indices.reserve(32); }
};

// Never destroyed: tweeners may be registered on the frame updaters, whose own statics
// could go first at exit. Everything stays reachable, so leak checks stay quiet.
Pool& ThePool() {
    static Pool* pool = new Pool();
    return *pool;
}

}  // namespace

void detail::CacheTweener(TweenerBase<>* tweener) {
    Tweener::CacheTweener(tweener);
}

int32_t Tweener::GetTweenerIndex(std::type_index type) {
    Pool& pool = ThePool();
    auto it = pool.type_indices.find(type);
    if (it != pool.type_indices.end()) {
        return it->second;
    }
    const auto index = static_cast<int32_t>(pool.type_indices.size());
    pool.type_indices.emplace(type, index);
    return index;
}

TweenerBase<>* Tweener::Take(int32_t index) {
    Pool& pool = ThePool();
    if (static_cast<size_t>(index) >= pool.cached_tweeners.size()) {
        return nullptr;
    }
    TweenerBase<>* tweener = pool.cached_tweeners[static_cast<size_t>(index)].Pop();
    if (tweener != nullptr) {
        tweener->mPooled = false;
    }
    return tweener;
}

void Tweener::Adopt(std::unique_ptr<TweenerBase<>> tweener) {
    tweener->mOwnedByPool = true;
    ThePool().made.push_back(std::move(tweener));
}

void Tweener::CacheTweener(TweenerBase<>* tweener) {
    if (tweener == nullptr) {
        return;
    }
    ENGINE_ASSERT(tweener->mOwnedByPool, "only tweeners from Tweener::GetTweener can be pooled");
    // A second return would hand one tweener to two owners.
    if (!tweener->mOwnedByPool || tweener->mPooled) {
        return;
    }
    tweener->Clear();
    Pool& pool = ThePool();
    const auto index = static_cast<size_t>(GetTweenerIndex(typeid(*tweener)));
    if (index >= pool.cached_tweeners.size()) {
        pool.cached_tweeners.resize(index + 1);
    }
    pool.cached_tweeners[index].Push(tweener);
    tweener->mPooled = true;
}

size_t Tweener::CachedCount(int32_t index) {
    const Pool& pool = ThePool();
    return static_cast<size_t>(index) < pool.cached_tweeners.size()
               ? pool.cached_tweeners[static_cast<size_t>(index)].size()
               : 0;
}

size_t Tweener::MadeCount() {
    return ThePool().made.size();
}

void Tweener::ResetForTests() {
    Pool& pool = ThePool();
    pool.cached_tweeners.clear();
    pool.type_indices.clear();
    pool.made.clear();
}

}  // namespace Quorvel::Common::Tween
