#pragma once

#include <concepts>
#include <memory>
#include <string>
#include <typeindex>

namespace Engine {

/// A type that can be loaded by resource path: it provides
/// `static std::shared_ptr<T> LoadResource(const std::string& path)`, which reads the file
/// through `FileSystem` and returns null when nothing is at that path.
template <class T>
concept LoadableResource = requires(const std::string& path) {
    { T::LoadResource(path) } -> std::convertible_to<std::shared_ptr<T>>;
};

/// Content by resource path ("Piles/hbg" reads assets/Piles/hbg.json for a template). Each
/// (type, path) is read once and cached, misses included; a missing resource is null and is
/// not logged here (the caller knows whether it matters).
class Resources {
public:
    template <LoadableResource T>
    static std::shared_ptr<T> Load(const std::string& path) {
        bool cached = false;
        std::shared_ptr<void> hit = Lookup(typeid(T), path, cached);
        if (cached) {
            return std::static_pointer_cast<T>(hit);
        }
        std::shared_ptr<T> loaded = T::LoadResource(path);
        Store(typeid(T), path, loaded);
        return loaded;
    }

    /// Caches `value` (null: a miss) as what `Load<T>(path)` gives, for a resource loaded
    /// elsewhere (decoded on a worker thread, say); a path already cached keeps its entry.
    template <LoadableResource T>
    static void Add(const std::string& path, std::shared_ptr<T> value) {
        StoreIfAbsent(typeid(T), path, std::move(value));
    }

    /// Drops cached resources that nobody else holds, and every cached miss.
    static void UnloadUnusedAssets();
    /// Drops the whole cache (tests, content reloads).
    static void ClearCache();
    static size_t CachedCount();

private:
    static std::shared_ptr<void> Lookup(std::type_index type, const std::string& path,
                                        bool& cached);
    static void Store(std::type_index type, const std::string& path, std::shared_ptr<void> value);
    static void StoreIfAbsent(std::type_index type, const std::string& path,
                              std::shared_ptr<void> value);
};

}  // namespace Engine
