#include "engine/core/Resources.h"

#include <map>
#include <mutex>
#include <utility>

namespace Engine {

namespace {
struct Cache {
    std::mutex mutex;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> entries;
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
    auto it = cache.entries.find({type, path});
    cached = it != cache.entries.end();
    return cached ? it->second : nullptr;
}

void Resources::Store(std::type_index type, const std::string& path, std::shared_ptr<void> value) {
    auto& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    cache.entries[{type, path}] = std::move(value);
}

void Resources::UnloadUnusedAssets() {
    auto& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    for (auto it = cache.entries.begin(); it != cache.entries.end();) {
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
