/*
 * Hands out effect instances from one flat list and takes them back for reuse. `Spawn` and
 * `Attach` first look for an idle entry that fits, place it and replay it, and instantiate the
 * template only when none does. Spawned entries are timed and taken back by `Update`, while
 * attached ones wait for `Release`; the `attached` flag keeps the two kinds from being mixed up.
 * Idle entries stay deactivated in the list until `Update` finds their object gone.
 */
#include "game/gaming/EffectPool.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/gaming/StageObjectSupport.h"

namespace Quorvel::Tobrivanto::Gaming {

namespace {
Engine::Ref<EffectPool>& Current() {
    static Engine::Ref<EffectPool> pool;
    return pool;
}

bool Usable(const Engine::GameObject* go) {
    return go != nullptr && !go->IsDestroying();
}
}  // namespace

// Callers that only look or give back pass false, so asking for the size never creates a pool.
// Without a runtime the result is null even with `create`.
EffectPool* EffectPool::Get(bool create) {
    if (EffectPool* pool = Current().Get()) {
        return pool;
    }
    if (!create || Engine::Runtime::Current() == nullptr) {
        return nullptr;
    }
    Engine::GameObject* host = Engine::GameObject::Create("EffectPool");
    Engine::DontDestroyOnLoad(host);
    EffectPool* pool = host->AddComponent<EffectPool>();
    Current() = pool;
    return pool;
}

size_t EffectPool::Size() {
    const EffectPool* pool = Get(false);
    return pool != nullptr ? pool->m_instances.size() : 0;
}

Engine::GameObject* EffectPool::Spawn(const Engine::Prefab& effect, const Engine::Vector3& position,
                                      const Engine::Quaternion& rotation, bool registerWithGate,
                                      float lifetime) {
    EffectPool* pool = Get(true);
    const double due = Engine::Time::time() + double(lifetime);
    for (Instance& in : pool->m_instances) {
        Engine::GameObject* go = in.object.Get();
        // The registration must match too: a registered instance goes when the gate is cleared, so
        // a caller that did not ask for that must not receive one. Templates are compared by
        // address.
        if (in.busy || in.attached || in.effect != &effect || in.registered != registerWithGate ||
            !Usable(go)) {
            continue;
        }
        // Moved before `Replay` activates it, so the effect starts at the new pose and not where
        // it last played.
        go->transform()->SetPositionAndRotation(position, rotation);
        pool->Replay(*go);
        in.busy = true;
        in.due = due;
        return go;
    }
    Engine::GameObject* go = Engine::Instantiate(effect, position, rotation);
    if (go == nullptr) {
        return nullptr;
    }
    if (registerWithGate) {
        AddToGate(go);
    }
    Instance in;
    in.object = go;
    in.effect = &effect;
    in.registered = registerWithGate;
    in.busy = true;
    in.due = due;
    pool->m_instances.push_back(in);
    return go;
}

void EffectPool::Replay(Engine::GameObject& go) {
    // Seeded again as a new instance would be in Awake, so a reused effect looks (and draws
    // on the game's random numbers) exactly as a fresh one.
    m_systems.clear();
    // `true` takes in inactive children, needed because a reused instance is still deactivated
    // here.
    go.GetComponentsInChildren(true, m_systems);
    for (Engine::ParticleSystem* s : m_systems) {
        s->SetRandomSeed(s->randomSeed());
    }
    go.SetActive(true);
}

Engine::GameObject* EffectPool::Attach(const Engine::Prefab& effect, Engine::Transform* parent) {
    if (parent == nullptr) {
        return nullptr;
    }
    EffectPool* pool = Get(true);
    for (Instance& in : pool->m_instances) {
        Engine::GameObject* go = in.object.Get();
        // Kept under the parent it was made for: one of another parent is not moved over.
        if (in.busy || !in.attached || in.effect != &effect || !Usable(go) ||
            go->transform()->parent() != parent) {
            continue;
        }
        go->transform()->SetPositionAndRotation(parent->position(), Engine::kIdentityRotation);
        pool->Replay(*go);
        // No due time is set, since `Update` skips attached entries.
        in.busy = true;
        return go;
    }
    Engine::GameObject* go =
        Engine::Instantiate(effect, parent->position(), Engine::kIdentityRotation, parent);
    if (go == nullptr) {
        return nullptr;
    }
    Instance in;
    in.object = go;
    in.effect = &effect;
    in.attached = true;
    in.busy = true;
    pool->m_instances.push_back(in);
    return go;
}

void EffectPool::Release(Engine::GameObject* instance) {
    if (instance == nullptr) {
        return;
    }
    if (EffectPool* pool = Get(false)) {
        for (Instance& in : pool->m_instances) {
            // The entry must still be busy: an instance released a second time matches nothing
            // here and is destroyed below.
            if (in.attached && in.busy && in.object.Get() == instance) {
                in.busy = false;
                if (Usable(instance)) {
                    instance->SetActive(false);
                }
                return;
            }
        }
    }
    Engine::Destroy(instance);
}

void EffectPool::Update() {
    const double now = Engine::Time::time();
    for (Instance& in : m_instances) {
        // A spawn at 12 s with a lifetime of 5 s has `due` 17, so the first update at or after 17
        // s takes it back.
        if (!in.busy || in.attached || now < in.due) {
            continue;
        }
        in.busy = false;
        if (Engine::GameObject* go = in.object.Get(); Usable(go)) {
            go->SetActive(false);
        }
    }
    // Done after the loop, because erasing inside it would invalidate the iteration. Busy entries
    // go as well once their object is gone.
    std::erase_if(m_instances, [](const Instance& in) { return !Usable(in.object.Get()); });
}

}  // namespace Quorvel::Tobrivanto::Gaming
