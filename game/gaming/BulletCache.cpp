/*
 * Pools bullet instances by resource path, so that shots reuse objects instead of creating new
 * ones. A kind has to be loaded with AddBullet first; GetBullet then takes one instance of each
 * part from that part's queue, or makes one when the queue has none, and CacheBullet or
 * CacheAllActiveBullets puts it back. The queues and the waiting flags in mObjects describe the
 * same state and have to change together. Instances destroyed elsewhere leave stale entries
 * behind, which Dequeue drops from the queues and CacheAllActiveBullets from the map.
 */
#include "game/gaming/BulletCache.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Rigidbody.h"
#include "game/gaming/BulletObject.h"

namespace Quorvel::Tobrivanto::Gaming {

namespace {

// A bullet whose object is on its way out (the cache was cleared this frame) counts as gone.
bool Gone(const BulletObject* bullet) {
    return bullet == nullptr || bullet->IsDestroying() || bullet->gameObject()->IsDestroying();
}

}  // namespace

void BulletCache::BulletObjects::Enqueue(BulletObject* bullet) {
    if (count == instances.size()) {
        // Full: unroll the ring into a larger one.
        std::vector<Engine::Ref<BulletObject>> grown;
        // Growing comes before the modulo below, which would divide by zero on a ring without
        // slots. With 8 full slots and head at 3, slots 3 to 7 and then 0 to 2 move to 0 to 7,
        // head returns to 0 and the new bullet lands in slot 8.
        grown.reserve(std::max<size_t>(8, instances.size() * 2));
        for (size_t i = 0; i < count; ++i) {
            grown.push_back(instances[(head + i) % instances.size()]);
        }
        // The ring wraps at size, not capacity, so the spare room has to become empty slots.
        grown.resize(grown.capacity());
        instances = std::move(grown);
        head = 0;
    }
    instances[(head + count) % instances.size()] = bullet;
    ++count;
}

BulletObject* BulletCache::BulletObjects::Dequeue() {
    while (count > 0) {
        Engine::Ref<BulletObject>& slot = instances[head];
        BulletObject* bullet = slot.Get();
        // The slot is given up even when its bullet is gone, so stale entries are discarded on the
        // way to a live one.
        slot.Reset();
        head = (head + 1) % instances.size();
        --count;
        if (!Gone(bullet)) {
            return bullet;
        }
    }
    return nullptr;
}

BulletCache::BulletCache() {
    mCachedBulletObjects.reserve(8);
}

BulletCache::~BulletCache() = default;

void BulletCache::AddBullet(const std::string& path, int32_t preInstantiateCount) {
    if (mBullets.contains(path)) {
        return;
    }
    std::shared_ptr<Engine::Prefab> prefab = Engine::Resources::Load<Engine::Prefab>(path);
    if (!prefab) {
        Engine::Log::Error("Fail to load bullet at path '{0}' !", path);
        return;
    }
    mCachedBulletObjects.clear();
    prefab->root()->GetComponentsInChildren<BulletObject>(false, mCachedBulletObjects);
    if (mCachedBulletObjects.empty()) {
        Engine::Log::Error("Fail to get any 'BulletObject' in '{0}' !", path);
        return;
    }
    auto kind = std::make_unique<LoadedKind>();
    kind->prefab = std::move(prefab);
    // Sized once, before the first instance: MakeInstance stores the address of a part, and a
    // later resize could leave that pointer dangling.
    kind->parts.resize(mCachedBulletObjects.size());
    const Engine::Vector3 root = kind->prefab->root()->transform()->position();
    for (size_t i = 0; i < mCachedBulletObjects.size(); ++i) {
        BulletObjects& part = kind->parts[i];
        part.templ = mCachedBulletObjects[i];
        part.offset = part.templ->transform()->position() - root;
        for (int32_t n = 0; n < preInstantiateCount; ++n) {
            part.Enqueue(MakeInstance(part, true));
        }
    }
    mCachedBulletObjects.clear();
    // Only the owning pointer moves into the map; the kind keeps its heap address, so the part
    // pointers already in mObjects stay valid.
    mBullets.emplace(path, std::move(kind));
}

BulletObject* BulletCache::MakeInstance(BulletObjects& part, bool waiting) {
    Engine::GameObject* go = Engine::Instantiate(*part.templ->gameObject());
    Engine::DontDestroyOnLoad(go);
    go->SetActive(false);
    BulletObject* bullet = go->GetComponent<BulletObject>();
    // This entry leads CacheBullet back to the right queue. AddBullet passes true because it
    // queues the instance itself, GetBullet false because the bullet goes straight out.
    mObjects[Engine::Ref<BulletObject>(bullet)] = Managed{&part, waiting};
    return bullet;
}

int32_t BulletCache::GetBullet(const std::optional<std::string>& path, const Engine::Vector3& pos,
                               std::vector<BulletObject*>& bullets) {
    if (!path || path->empty()) {
        return 0;
    }
    auto it = mBullets.find(*path);
    if (it == mBullets.end()) {
        Engine::Log::Error("Bullet '{0}' is not loaded !", *path);
        return 0;
    }
    for (BulletObjects& part : it->second->parts) {
        BulletObject* bullet = part.Dequeue();
        if (bullet != nullptr) {
            mObjects[Engine::Ref<BulletObject>(bullet)].waiting = false;
        } else {
            bullet = MakeInstance(part, false);
        }
        // Placed as a new shot: the requested height and the part's own height offset do not
        // count, and nothing of an earlier flight's spin or tilt remains.
        Engine::Transform* t = bullet->transform();
        // A part offset of 2 in x and a requested x of 5 put the bullet at x 7.
        t->SetPositionAndRotation(
            Engine::Vector3(pos.x + part.offset.x, bullet->CenterHeight(), pos.z + part.offset.z),
            part.templ->transform()->rotation());
        if (Engine::Rigidbody* body = bullet->rigidbody()) {
            body->SetAngularVelocity(Engine::Vector3(0.f));
        }
        bullets.push_back(bullet);
    }
    return static_cast<int32_t>(it->second->parts.size());
}

// Expects a live bullet that is not waiting. The flag is set along with the enqueue, which is what
// stops a second return from queueing it again.
void BulletCache::Release(BulletObject& bullet, Managed& managed) {
    bullet.gameObject()->SetActive(false);
    bullet.Clear();
    managed.part->Enqueue(&bullet);
    managed.waiting = true;
}

void BulletCache::CacheBullet(BulletObject* bullet) {
    if (Gone(bullet)) {
        return;
    }
    auto it = mObjects.find(Engine::Ref<BulletObject>(bullet));
    if (it == mObjects.end()) {
        Engine::Log::Error("'{0}' is not managed !", bullet->name());
        Engine::Destroy(bullet->gameObject());
        return;
    }
    // A bullet handed back twice must not wait twice: it would be handed out twice.
    if (!it->second.waiting) {
        Release(*bullet, it->second);
    }
}

void BulletCache::CacheAllActiveBullets() {
    for (auto it = mObjects.begin(); it != mObjects.end();) {
        BulletObject* bullet = it->first.Get();
        if (Gone(bullet)) {
            it = mObjects.erase(it);
            continue;
        }
        if (!it->second.waiting) {
            Release(*bullet, it->second);
        }
        ++it;
    }
}

void BulletCache::Clear() {
    for (auto& [ref, managed] : mObjects) {
        if (BulletObject* bullet = ref.Get()) {
            Engine::Destroy(bullet->gameObject());
        }
    }
    // Both maps are emptied together, because the entries of mObjects point into parts owned by
    // mBullets.
    mObjects.clear();
    mBullets.clear();
    mCachedBulletObjects.clear();
}

const std::vector<BulletCache::BulletObjects>* BulletCache::Parts(const std::string& path) const {
    auto it = mBullets.find(path);
    return it == mBullets.end() ? nullptr : &it->second->parts;
}

size_t BulletCache::ManagedCount() const {
    size_t n = 0;
    for (const auto& [ref, managed] : mObjects) {
        // A gone instance can keep its entry until CacheAllActiveBullets or Clear removes it, so
        // it is filtered out here.
        n += !Gone(ref.Get());
    }
    return n;
}

size_t BulletCache::WaitingCount() const {
    size_t n = 0;
    for (const auto& [ref, managed] : mObjects) {
        n += managed.waiting && !Gone(ref.Get());
    }
    return n;
}

}  // namespace Quorvel::Tobrivanto::Gaming
