#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace Engine {
class Prefab;
}

namespace Quorvel::Tobrivanto::Gaming {

class BulletObject;

/// The pool of bullets, one per controller. Each kind ("Bullets/<name>") is loaded once; each
/// of its parts (a spread of three is one kind of three parts) keeps a queue of free
/// instances. Every instance the cache makes is either in flight (active) or waiting in its
/// part's queue, once. Instances survive scene loads and are reused, never destroyed, until
/// `Clear`. The cache owns the loaded templates; the instances belong to the scene
/// ("DontDestroyOnLoad"). Main thread.
class BulletCache {
public:
    /// One part of a kind: its bullet in the loaded template, its free instances, and where it
    /// sits relative to the template's root.
    struct BulletObjects {
        /// The part inside the loaded template (a prototype, never in a scene).
        BulletObject* templ = nullptr;
        /// Free instances, first in first out: a ring of `count` entries from `head`, which
        /// grows only when full, so a warm queue allocates nothing.
        std::vector<Engine::Ref<BulletObject>> instances;
        size_t head = 0;
        size_t count = 0;
        /// The part's world position minus the template root's, in units.
        Engine::Vector3 offset{0.f};

        void Enqueue(BulletObject* bullet);
        /// The oldest free instance still alive, or null when none is left.
        BulletObject* Dequeue();
    };

    BulletCache();
    ~BulletCache();
    BulletCache(const BulletCache&) = delete;
    BulletCache& operator=(const BulletCache&) = delete;

    /// Loads the kind at `path` and makes `preInstantiateCount` inactive instances of each of
    /// its parts. A kind already loaded is left as it is (no further instances). A missing
    /// template or one without an active `BulletObject` is logged and stays unloaded.
    void AddBullet(const std::string& path, int32_t preInstantiateCount);
    /// Appends one instance of every part of the kind at `path` to `bullets`, placed at
    /// x = `pos`.x + the part's x offset, y = the instance's `m_CenterHeight`, z = `pos`.z +
    /// the part's z offset, still inactive; a part whose queue is empty makes a new instance.
    /// Returns the number of parts: 0 for a null or empty path, or (logged) a kind not loaded.
    int32_t GetBullet(const std::optional<std::string>& path, const Engine::Vector3& pos,
                      std::vector<BulletObject*>& bullets);
    /// Takes a bullet back: deactivated, its `OnOver` listeners removed, queued. Null,
    /// destroyed or already waiting bullets are ignored; one the cache did not make is logged
    /// and destroyed.
    void CacheBullet(BulletObject* bullet);
    /// Takes back every bullet in flight.
    void CacheAllActiveBullets();
    /// Destroys every instance and forgets every kind.
    void Clear();

    /// The parts of a loaded kind in the template's order, or null.
    const std::vector<BulletObjects>* Parts(const std::string& path) const;
    /// Every instance made and still alive, waiting or in flight.
    size_t ManagedCount() const;
    /// Instances waiting in the queues.
    size_t WaitingCount() const;

private:
    struct LoadedKind {
        std::shared_ptr<Engine::Prefab> prefab;
        std::vector<BulletObjects> parts;
    };
    struct Managed {
        BulletObjects* part = nullptr;
        bool waiting = false;
    };

    BulletObject* MakeInstance(BulletObjects& part, bool waiting);
    void Release(BulletObject& bullet, Managed& managed);

    /// Scratch list used while loading.
    std::vector<BulletObject*> mCachedBulletObjects;
    /// The loaded kinds by resource path; the parts' addresses stay put while a kind is loaded.
    std::unordered_map<std::string, std::unique_ptr<LoadedKind>> mBullets;
    /// Every instance the cache made, with its part's queue.
    std::unordered_map<Engine::Ref<BulletObject>, Managed> mObjects;
};

}  // namespace Quorvel::Tobrivanto::Gaming
