#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace Engine {

class Scene;
struct ComponentType;

/// A node of the scene: name, layer (0..31), tag, active switch, one transform and any number
/// of components. Owns its components and its children. Created into the active scene with
/// `Create`, or into no scene at all (the prototypes of object templates), in which case it is
/// never active in the hierarchy and its behaviours get no callbacks.
class GameObject final : public Object {
public:
    /// Creates a new object, a root of the active scene unless `parent` is given (then it is
    /// placed at the parent's origin). It is active and gets its callbacks as components are
    /// added.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    /// Creates an object that belongs to no scene (template prototypes, tools).
    static std::unique_ptr<GameObject> CreateDetached(std::string name);

    ~GameObject() override;

    const std::string& name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    int layer() const { return m_layer; }
    void SetLayer(int layer);
    const std::string& tag() const { return m_tag; }
    void SetTag(std::string tag) { m_tag = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return m_tag == tag; }

    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    void SetActive(bool active);

    Transform* transform() const { return m_transform; }
    /// The scene holding this object (through its root), or null for a detached object.
    Scene* scene() const;
    GameObject* parentObject() const { return m_parent; }

    /// Adds a component and, on an active object, runs its `Awake` and `OnEnable` at once.
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        static_assert(!std::is_base_of_v<Transform, T>, "use ReplaceTransform");
        auto owned = std::make_unique<T>(std::forward<A>(args)...);
        T* c = owned.get();
        Attach(std::move(owned));
        return c;
    }
    /// Adds a component of a registered type by its registration (content loading). For a
    /// transform type the object's transform is swapped for one of that type, or returned as it
    /// is when it already has that type.
    Component* AddComponent(const ComponentType& type);
    /// Swaps the transform for one of a subtype (a RectTransform), keeping the local pose.
    template <class T>
    T* ReplaceTransform() {
        static_assert(std::is_base_of_v<Transform, T>);
        if (auto* t = dynamic_cast<T*>(m_transform)) {
            return t;
        }
        auto owned = std::make_unique<T>();
        T* t = owned.get();
        SwapTransform(std::move(owned));
        return t;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : m_components) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : m_components) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                out.push_back(t);
            }
        }
    }
    /// Depth-first, this object first, in hierarchy order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !IsActiveForQueries()) {
            return nullptr;
        }
        if (auto* t = GetComponent<T>()) {
            return t;
        }
        for (const auto& child : m_children) {
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) {
                return t;
            }
        }
        return nullptr;
    }
    /// Appends every match of this object and its descendants in depth-first pre-order.
    template <class T>
    void GetComponentsInChildren(bool includeInactive, std::vector<T*>& out) const {
        if (!includeInactive && !IsActiveForQueries()) {
            return;
        }
        GetComponents(out);
        for (const auto& child : m_children) {
            child->GetComponentsInChildren(includeInactive, out);
        }
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o != nullptr; o = o->m_parent) {
            if (auto* t = o->GetComponent<T>()) {
                return t;
            }
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }
    size_t childCount() const { return m_children.size(); }
    GameObject* child(size_t index) const { return m_children[index].get(); }
    /// "Root/Child/Leaf" from the top of the hierarchy (for messages).
    std::string HierarchyPath() const;

private:
    friend class Transform;
    friend class Scene;
    friend class SceneManager;
    friend class Lifecycle;
    friend class Runtime;
    friend class TemplateReader;

    explicit GameObject(std::string name);
    void Attach(std::unique_ptr<Component> component);
    void SwapTransform(std::unique_ptr<Transform> transform);
    bool IsActiveForQueries() const {
        return m_scene == nullptr ? m_activeSelf : m_activeInHierarchy;
    }
    std::unique_ptr<GameObject> DetachFromOwner();
    void AdoptChild(std::unique_ptr<GameObject> child, int index = -1);
    void SetSceneRecursive(Scene* scene);
    /// The list that owns this object: its parent's children or its scene's roots.
    std::vector<std::unique_ptr<GameObject>>* SiblingList() const;
    /// After a parent or sibling change: fixes activation for the new parent.
    void OnHierarchyChanged();

    std::string m_name;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = false;
    Scene* m_scene = nullptr;  // set on roots and descendants alike
    GameObject* m_parent = nullptr;
    Transform* m_transform = nullptr;
    std::vector<std::unique_ptr<Component>> m_components;  // [0] is the transform
    std::vector<std::unique_ptr<GameObject>> m_children;
};

template <class T>
T* Component::GetComponent() const {
    return m_gameObject->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return m_gameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T>
void Component::GetComponentsInChildren(bool includeInactive, std::vector<T*>& out) const {
    m_gameObject->GetComponentsInChildren<T>(includeInactive, out);
}
template <class T>
T* Component::GetComponentInParent() const {
    return m_gameObject->GetComponentInParent<T>();
}

}  // namespace Engine
