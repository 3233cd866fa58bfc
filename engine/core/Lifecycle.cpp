/*
 * Drives behaviours through Awake, OnEnable, OnDisable and OnDestroy as objects are placed,
 * switched, and destroyed. Refresh compares the wanted active state with the stored one and starts
 * a walk over the tree only when they differ. Three flags carry the state: active in hierarchy on
 * the object, awoken and live on the behaviour, and the live flag changes together with the
 * runtime's live list. Hooks may change or delete what is being walked, so flags are set before a
 * hook runs and weak references are tested after it.
 */
#include "engine/core/Lifecycle.h"

#include <deque>
#include <vector>

#include "engine/core/Assert.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/core/SafeInvoke.h"
#include "engine/core/Scene.h"

namespace Engine {

namespace {
template <class F>
void Hook(const char* what, F&& f) {
    InvokeSafely(what, std::forward<F>(f));
}
}  // namespace

// Reads only the parent's stored result, not the whole chain above, so a parent must be up to date
// before its children are asked. An object without a scene, or with no current runtime, is
// inactive whatever its switch says.
bool Lifecycle::ShouldBeActive(const GameObject& o) {
    if (!o.m_activeSelf || o.m_scene == nullptr || Runtime::Current() == nullptr) {
        return false;
    }
    return o.m_parent == nullptr || o.m_parent->m_activeInHierarchy;
}

namespace {
// Marks `o` and every descendant whose own switch is on as active in the hierarchy, before any
// hook runs, so an Awake or OnEnable already sees the whole activated tree.
void MarkActiveTree(GameObject& o, std::vector<GameObject*>& marked) {
    marked.push_back(&o);
    for (size_t i = 0; i < o.childCount(); ++i) {
        GameObject& child = *o.child(i);
        // A child that is switched off hides its whole subtree from the walk, even descendants
        // whose own switch is on.
        if (child.activeSelf() && !child.activeInHierarchy()) {
            MarkActiveTree(child, marked);
        }
    }
}

// The walks' lists, kept so that activating a pooled object does not allocate. A hook may
// activate another tree, so each nesting depth has its own list (a deque keeps them in place).
struct ActivateScratch {
    // One list serves all nesting depths because Activate has finished with it before the first
    // hook runs.
    std::vector<GameObject*> marked;
    std::deque<std::vector<Ref<GameObject>>> trees;
    size_t depth = 0;
};
ActivateScratch& TheActivateScratch() {
    thread_local ActivateScratch scratch;
    return scratch;
}

// Borrows the list for the current nesting depth and gives it back on scope exit. The outermost
// activation uses list 0; a hook that activates another tree gets list 1, so the outer walk's list
// is not touched.
struct TreeLease {
    ActivateScratch& s;
    std::vector<Ref<GameObject>>& tree;
    explicit TreeLease(ActivateScratch& scratch)
        : s(scratch),
          tree(scratch.depth < scratch.trees.size() ? scratch.trees[scratch.depth]
                                                    : scratch.trees.emplace_back()) {
        ++s.depth;
    }
    ~TreeLease() {
        // Drops the references but keeps the vector's capacity for the next activation at this
        // depth.
        tree.clear();
        --s.depth;
    }
    TreeLease(const TreeLease&) = delete;
    TreeLease& operator=(const TreeLease&) = delete;
};
}  // namespace

void Lifecycle::Activate(GameObject& root) {
    ActivateScratch& scratch = TheActivateScratch();
    std::vector<GameObject*>& marked = scratch.marked;
    marked.clear();
    MarkActiveTree(root, marked);
    TreeLease lease(scratch);
    std::vector<Ref<GameObject>>& tree = lease.tree;
    tree.reserve(marked.size());
    for (GameObject* o : marked) {
        o->m_activeInHierarchy = true;
        tree.emplace_back(o);
    }
    // Hooks in hierarchy order; one that deactivates or destroys part of the tree takes that
    // part out of the walk.
    Runtime& rt = Runtime::Get();
    // Two passes are needed: the loop above flags the whole tree, and only then does this one run
    // hooks. Parents come before their children, and one object's components run Awake and
    // OnEnable in turn before the next object starts.
    for (const Ref<GameObject>& ref : tree) {
        GameObject* o = ref.Get();
        if (o == nullptr || !o->m_activeInHierarchy) {
            continue;
        }
        // The size is read again on each turn because a hook may add components. One added during
        // the walk has already been woken by ComponentAdded, so the awoken and live flags keep it
        // from getting its hooks twice.
        for (size_t i = 0; i < o->m_components.size(); ++i) {
            auto* b = dynamic_cast<Behaviour*>(o->m_components[i].get());
            if (b == nullptr) {
                continue;
            }
            Ref<Behaviour> keep(b);
            if (!b->m_awoken) {
                b->m_awoken = true;
                Hook("Awake", [&] { b->Awake(); });
            }
            if (!ref || !keep || !o->m_activeInHierarchy) {
                break;
            }
            // Tested after Awake, which may itself have changed the enabled flag; SetEnabled may
            // even have made the behaviour live already.
            if (b->m_enabled && !b->m_live) {
                b->m_live = true;
                rt.AddLive(b);
                Hook("OnEnable", [&] { b->OnEnable(); });
            }
            if (!ref || !o->m_activeInHierarchy) {
                break;
            }
        }
    }
}

// Works from the top down: the object's flag falls first, then its behaviours are disabled, then
// its children follow. Children that are already inactive return at once, so they get no second
// OnDisable. Awoken stays set, so a later activation runs OnEnable without Awake.
void Lifecycle::Deactivate(GameObject& o) {
    if (!o.m_activeInHierarchy) {
        return;
    }
    Ref<GameObject> self(&o);
    o.m_activeInHierarchy = false;
    Runtime* rt = Runtime::Current();
    for (size_t i = 0; i < o.m_components.size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(o.m_components[i].get());
        if (b != nullptr && b->m_live) {
            b->m_live = false;
            if (rt) {
                rt->RemoveLive(b);
            }
            Hook("OnDisable", [&] { b->OnDisable(); });
            // OnDisable may have destroyed this object, and then its component and child lists are
            // gone too.
            if (!self) {
                return;
            }
        }
    }
    for (size_t i = 0; i < o.m_children.size(); ++i) {
        Deactivate(*o.m_children[i]);
        if (!self) {
            return;
        }
    }
}

// Does nothing when the wanted and stored states agree. Switching on a child of an inactive parent
// is such a case: no hook runs until the parent becomes active.
void Lifecycle::Refresh(GameObject& o) {
    const bool should = ShouldBeActive(o);
    if (should && !o.m_activeInHierarchy) {
        Activate(o);
    } else if (!should && o.m_activeInHierarchy) {
        Deactivate(o);
    }
}

void Lifecycle::ComponentAdded(Component& c) {
    GameObject* o = c.gameObject();
    auto* b = dynamic_cast<Behaviour*>(&c);
    // On an inactive object the behaviour stays unawoken, and Activate wakes it later.
    if (b == nullptr || o == nullptr || !o->m_activeInHierarchy) {
        return;
    }
    Ref<Behaviour> keep(b);
    b->m_awoken = true;
    Hook("Awake", [&] { b->Awake(); });
    if (keep && b->m_enabled && !b->m_live && o->m_activeInHierarchy) {
        b->m_live = true;
        Runtime::Get().AddLive(b);
        Hook("OnEnable", [&] { b->OnEnable(); });
    }
}

// Before Awake, or on an inactive object, only the flag is stored, and Activate reads it when the
// object comes up. Setting the same value twice runs no hook, since the live flag already matches.
void Lifecycle::SetEnabled(Behaviour& b, bool enabled) {
    b.m_enabled = enabled;
    GameObject* o = b.gameObject();
    if (o == nullptr || !o->m_activeInHierarchy || !b.m_awoken) {
        return;
    }
    if (enabled && !b.m_live) {
        b.m_live = true;
        Runtime::Get().AddLive(&b);
        Hook("OnEnable", [&] { b.OnEnable(); });
    } else if (!enabled && b.m_live) {
        b.m_live = false;
        Runtime::Get().RemoveLive(&b);
        Hook("OnDisable", [&] { b.OnDisable(); });
    }
}

void Lifecycle::CallOnDestroy(GameObject& o) {
    for (size_t i = 0; i < o.m_components.size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(o.m_components[i].get());
        // A behaviour that never had Awake gets no OnDestroy either.
        if (b != nullptr && b->m_awoken) {
            b->m_awoken = false;  // never twice
            Hook("OnDestroy", [&] { b->OnDestroy(); });
        }
    }
    for (size_t i = 0; i < o.m_children.size(); ++i) {
        CallOnDestroy(*o.m_children[i]);
    }
}

namespace {
void StopRoutines(GameObject& o, RoutineScheduler& routines) {
    routines.StopAll(&o);
    for (const auto& c : o.components()) {
        routines.StopAll(c.get());
    }
    for (size_t i = 0; i < o.childCount(); ++i) {
        StopRoutines(*o.child(i), routines);
    }
}
}  // namespace

// The order matters: OnDisable runs across the tree, then OnDestroy, then routines stop, and only
// then is the tree detached and deleted. Hooks thus still find the object in its place, and no
// routine is left registered for a deleted owner. Either round of hooks may destroy the object
// itself, which ends the work here.
void Lifecycle::DestroyNow(GameObject& o) {
    Ref<GameObject> self(&o);
    Deactivate(o);
    if (!self) {
        return;
    }
    CallOnDestroy(o);
    if (!self) {
        return;
    }
    if (Runtime* rt = Runtime::Current()) {
        StopRoutines(o, rt->routines());
    }
    std::unique_ptr<GameObject> owned = o.DetachFromOwner();
    owned.reset();
}

void Lifecycle::DestroyNow(Component& c) {
    GameObject* o = c.gameObject();
    if (o == nullptr) {
        return;
    }
    if (&c == o->m_transform) {
        ENGINE_ASSERT(false, "a transform cannot be destroyed on its own ('{}')", o->name());
        return;
    }
    // Either hook below may destroy this component, so the reference is tested before each later
    // use of it.
    Ref<Component> self(&c);
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        if (b->m_live) {
            b->m_live = false;
            Runtime::Get().RemoveLive(b);
            Hook("OnDisable", [&] { b->OnDisable(); });
        }
        if (self && b->m_awoken) {
            b->m_awoken = false;
            Hook("OnDestroy", [&] { b->OnDestroy(); });
        }
    }
    if (!self) {
        return;
    }
    if (Runtime* rt = Runtime::Current()) {
        rt->routines().StopAll(&c);
    }
    auto& list = o->m_components;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == &c) {
            // Taken out of the list before deletion, so the component's destructor does not meet a
            // list with an empty slot.
            std::unique_ptr<Component> owned = std::move(list[i]);
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            owned.reset();
            return;
        }
    }
}

// A given parent wins, and `scene` is then not used. The object is owned by its new place before
// any hook runs, and the returned pointer does not own it.
GameObject* Lifecycle::Place(std::unique_ptr<GameObject> object, Scene& scene, Transform* parent,
                             std::optional<Pose> worldPose) {
    GameObject* o = object.get();
    if (parent != nullptr) {
        parent->gameObject()->AdoptChild(std::move(object));
    } else {
        o->SetSceneRecursive(&scene);
        scene.m_roots.push_back(std::move(object));
    }
    // Set before Refresh, so Awake and OnEnable already see the final pose.
    if (worldPose) {
        o->transform()->SetPositionAndRotation(worldPose->position, worldPose->rotation);
    }
    o->transform()->OnParentChanged();
    Refresh(*o);
    return o;
}

}  // namespace Engine
