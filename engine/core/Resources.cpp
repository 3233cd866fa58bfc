/*
 * Keeps one process-wide map from (type, path) to a type-erased pointer, behind the `Load` and
 * `Add` templates. `Load` calls `Lookup`, runs the loader with the mutex free, then calls `Store`,
 * so a loader may itself load other resources. A null value is a remembered miss, which is why
 * `Lookup` reports presence through `cached`.
 */
#include "engine/core/Resources.h"

#include <map>
#include <mutex>
#include <string_view>
#include <utility>

namespace Engine {

namespace {
using Key = std::pair<std::type_index, std::string>;
using KeyView = std::pair<std::type_index, std::string_view>;

// Lets a lookup compare against the caller's path without copying it into a key.
struct KeyLess {
    using is_transparent = void;
    static KeyView View(const Key& k) { return {k.first, k.second}; }
    static const KeyView& View(const KeyView& k) { return k; }
    template <typename A, typename B>
    bool operator()(const A& a, const B& b) const {
        return View(a) < View(b);
    }
};

struct Cache {
    std::mutex mutex;
    std::map<Key, std::shared_ptr<void>, KeyLess> entries;
};
Cache& TheCache() {
    static Cache cache;
    return cache;
}
}  // namespace

std::shared_ptr<void> Resources::Lookup(std::type_index type, const std::string& path,
                                        bool& cached) {
    auto& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    auto it = cache.entries.find(KeyView{type, path});
    cached = it != cache.entries.end();
    return cached ? it->second : nullptr;
}

void Resources::Store(std::type_index type, const std::string& path, std::shared_ptr<void> value) {
    auto& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    // Replaces what is there: when two threads miss on one path, both load it and the later store
    // stays.
    cache.entries[{type, path}] = std::move(value);
}

void Resources::StoreIfAbsent(std::type_index type, const std::string& path,
                              std::shared_ptr<void> value) {
    auto& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    // An existing entry wins even if it is a null miss.
    cache.entries.try_emplace({type, path}, std::move(value));
}

void Resources::UnloadUnusedAssets() {
    auto& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    for (auto it = cache.entries.begin(); it != cache.entries.end();) {
        // A count of 1 means that the map is the sole holder. An asset held by another cached
        // asset may need a second call, if it is visited before its holder.
        if (!it->second || it->second.use_count() == 1) {
            it = cache.entries.erase(it);
        } else {
            ++it;
        }
    }
}

void Resources::ClearCache() {
    auto& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    cache.entries.clear();
}

size_t Resources::CachedCount() {
    auto& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    return cache.entries.size();
}

}  // namespace Engine
