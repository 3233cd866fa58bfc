/*
 * Keeps one active scene, replaced on each load, and one persistent scene whose objects outlive
 * loads. A load reads the file into detached roots, announces the unloading, destroys the old
 * roots, moves the new ones in, activates them and announces the result. Requests made inside a
 * frame wait until the end of Step, so the scene is not torn down while a pass over its behaviours
 * is running.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/ContentError.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Runtime.h"

namespace Engine {

SceneManager::SceneManager(Runtime& runtime)
    : m_runtime(runtime),
      m_active(std::make_unique<Scene>("Untitled")),
      m_persistent(std::make_unique<Scene>("DontDestroyOnLoad")) {}

SceneManager::~SceneManager() = default;

void SceneManager::LoadScene(const std::string& name) {
    if (m_runtime.inFrame()) {
        // A later request in the same frame replaces this one.
        m_pending = name;
    } else {
        LoadSceneNow(name);
    }
}

void SceneManager::RunPendingLoad() {
    if (!m_pending.empty()) {
        std::string name = std::move(m_pending);
        // Cleared before loading, so a LoadScene called by a hook of the new scene is kept for the
        // next frame rather than lost.
        m_pending.clear();
        LoadSceneNow(name);
    }
}

void SceneManager::DestroyRoots(Scene& scene) {
    // Roots added by hooks during the teardown are destroyed too, since the loop runs until the
    // list is empty.
    while (!scene.m_roots.empty()) {
        GameObject* root = scene.m_roots.back().get();
        Lifecycle::DestroyNow(*root);
        // A root whose hooks moved it elsewhere is gone from this list; one that refused to
        // go is dropped without further hooks.
        if (!scene.m_roots.empty() && scene.m_roots.back().get() == root) {
            scene.m_roots.pop_back();
        }
    }
}

bool SceneManager::LoadSceneNow(const std::string& name) {
    std::vector<std::unique_ptr<GameObject>> roots;
    try {
        // Reading comes before any teardown, so a missing or malformed file leaves the current
        // scene in place.
        if (!ReadSceneFile(name, roots)) {
            Log::Error("Scene '{}' is not found (looked for Scenes/{}.json)", name, name);
            return false;
        }
    } catch (const ContentError& e) {
        Log::Error("Scene '{}' cannot be loaded: {}", name, e.what());
        return false;
    }

    // Listeners and subsystems are told while the old objects still exist.
    sceneUnloading.RaiseSafely("sceneUnloading listener", *m_active);
    for (const auto& s : m_runtime.subsystems()) {
        s->OnSceneUnloading(*m_active);
    }
    DestroyRoots(*m_active);
    m_active = std::make_unique<Scene>(name);

    // Ownership passes to the scene below; these plain pointers let the activation loop run even
    // when an Awake adds entries to m_roots.
    std::vector<GameObject*> placed;
    for (auto& r : roots) {
        placed.push_back(r.get());
        r->SetSceneRecursive(m_active.get());
        m_active->m_roots.push_back(std::move(r));
    }
    // Every object exists before the first Awake, so Awake may look others up.
    for (GameObject* o : placed) {
        Lifecycle::Refresh(*o);
    }
    for (const auto& s : m_runtime.subsystems()) {
        s->OnSceneLoaded(*m_active);
    }
    sceneLoaded.RaiseSafely("sceneLoaded listener", *m_active);
    Log::Info("Scene '{}' loaded ({} root objects)", name, placed.size());
    return true;
}

// Unlike a load, this tells the subsystems but raises neither scene event.
void SceneManager::ResetToEmpty(const std::string& name) {
    for (const auto& s : m_runtime.subsystems()) {
        s->OnSceneUnloading(*m_active);
    }
    DestroyRoots(*m_active);
    m_active = std::make_unique<Scene>(name);
    for (const auto& s : m_runtime.subsystems()) {
        s->OnSceneLoaded(*m_active);
    }
}

void SceneManager::MoveToDontDestroyOnLoad(GameObject* object) {
    if (object == nullptr) {
        return;
    }
    GameObject* root = object->transform()->root()->gameObject();
    if (root->m_scene == m_persistent.get() || root->m_scene == nullptr) {
        return;
    }
    // Ownership must leave the old scene's root list, or the next load would destroy the object
    // with that scene.
    std::unique_ptr<GameObject> owned = root->DetachFromOwner();
    root->SetSceneRecursive(m_persistent.get());
    m_persistent->m_roots.push_back(std::move(owned));
}

GameObject* SceneManager::Find(const std::string& nameOrPath) const {
    // A slash selects lookup from the roots, so "/Hud" matches only a root, while "Hud" matches an
    // active object at any depth.
    if (nameOrPath.find('/') != std::string::npos) {
        for (const Scene* s : {m_active.get(), m_persistent.get()}) {
            GameObject* o = s->Find(nameOrPath);
            if (o != nullptr && o->activeInHierarchy()) {
                return o;
            }
        }
        return nullptr;
    }
    // Depth-first over active objects.
    struct Walk {
        static GameObject* Go(GameObject* o, const std::string& name) {
            // An inactive object hides its whole subtree from the search.
            if (!o->activeInHierarchy()) {
                return nullptr;
            }
            if (o->name() == name) {
                return o;
            }
            for (size_t i = 0; i < o->childCount(); ++i) {
                if (GameObject* f = Go(o->child(i), name)) {
                    return f;
                }
            }
            return nullptr;
        }
    };
    for (const Scene* s : {m_active.get(), m_persistent.get()}) {
        for (size_t i = 0; i < s->rootCount(); ++i) {
            if (GameObject* f = Walk::Go(s->root(i), nameOrPath)) {
                return f;
            }
        }
    }
    return nullptr;
}

void SceneManager::UnloadAll() {
    for (const auto& s : m_runtime.subsystems()) {
        s->OnSceneUnloading(*m_active);
    }
    DestroyRoots(*m_active);
    DestroyRoots(*m_persistent);
}

}  // namespace Engine
