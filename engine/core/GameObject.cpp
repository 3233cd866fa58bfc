/*
 * Builds and tears down scene objects, each owning its components and children through unique_ptr
 * while parent, scene and transform are plain back pointers. Moving an object means
 * DetachFromOwner takes the owning pointer out of its list and AdoptChild puts it into another.
 * Activation and callbacks are left to Lifecycle, which is called once the object's own fields are
 * up to date.
 */
#include "engine/core/GameObject.h"

#include <algorithm>
#include <typeindex>

#include "engine/core/Assert.h"
#include "engine/core/Behaviour.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace Engine {

// The transform goes in first and stays at index 0, the slot SwapTransform overwrites.
GameObject::GameObject(std::string name) : m_name(std::move(name)) {
    auto t = std::make_unique<Transform>();
    t->m_gameObject = this;
    m_transform = t.get();
    m_components.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Children first, then components from the last added, the transform last.
    while (!m_children.empty()) {
        // Each child leaves the list before it is destroyed, so the list never holds an object
        // whose destructor is running.
        std::unique_ptr<GameObject> child = std::move(m_children.back());
        m_children.pop_back();
        child.reset();
    }
    while (!m_components.empty()) {
        std::unique_ptr<Component> c = std::move(m_components.back());
        m_components.pop_back();
        c.reset();
    }
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    Runtime& rt = Runtime::Get();
    std::unique_ptr<GameObject> owned(new GameObject(std::move(name)));
    // The parent's scene is used when it has one; with no parent, or a detached one, the active
    // scene is used.
    Scene& scene = parent && parent->gameObject()->scene() ? *parent->gameObject()->scene()
                                                           : rt.scenes().activeScene();
    return Lifecycle::Place(std::move(owned), scene, parent);
}

std::unique_ptr<GameObject> GameObject::CreateDetached(std::string name) {
    return std::unique_ptr<GameObject>(new GameObject(std::move(name)));
}

void GameObject::SetLayer(int layer) {
    ENGINE_ASSERT(layer >= 0 && layer < 32, "layer {} out of 0..31 on '{}'", layer, m_name);
    // Keeps the stored layer in range even if execution goes on after the assertion: 40 becomes
    // 31.
    m_layer = std::clamp(layer, 0, 31);
}

void GameObject::SetActive(bool active) {
    if (m_activeSelf == active) {
        return;
    }
    m_activeSelf = active;
    Lifecycle::Refresh(*this);
}

Scene* GameObject::scene() const {
    return m_scene;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->m_gameObject = this;
    m_components.push_back(std::move(component));
    // Comes last, so the component already has its owner and its place in the list when Lifecycle
    // sees it.
    Lifecycle::ComponentAdded(*c);
}

Component* GameObject::AddComponent(const ComponentType& type) {
    // An object has one transform: naming its own type again edits it (a template instance
    // overriding some of its rectangle's fields keeps the others).
    if (type.isTransform && std::type_index(typeid(*m_transform)) == type.type) {
        return m_transform;
    }
    std::unique_ptr<Component> c = type.create();
    Component* raw = c.get();
    if (type.isTransform) {
        SwapTransform(std::unique_ptr<Transform>(static_cast<Transform*>(c.release())));
        return raw;
    }
    Attach(std::move(c));
    return raw;
}

void GameObject::SwapTransform(std::unique_ptr<Transform> t) {
    t->m_gameObject = this;
    // The pose is copied while the old transform still exists; the assignment to m_components[0]
    // destroys it, and pointers to it held elsewhere become invalid.
    t->SetLocalPosition(m_transform->localPosition());
    t->SetLocalRotation(m_transform->localRotation());
    t->SetLocalScale(m_transform->localScale());
    m_transform = t.get();
    m_components[0] = std::move(t);
}

std::string GameObject::HierarchyPath() const {
    std::string path = m_name;
    for (const GameObject* p = m_parent; p != nullptr; p = p->m_parent) {
        path = p->m_name + "/" + path;
    }
    return path;
}

// Null means a detached object without a parent, whose owner is outside the hierarchy.
std::vector<std::unique_ptr<GameObject>>* GameObject::SiblingList() const {
    if (m_parent != nullptr) {
        return &m_parent->m_children;
    }
    if (m_scene != nullptr) {
        return &m_scene->m_roots;
    }
    return nullptr;
}

std::unique_ptr<GameObject> GameObject::DetachFromOwner() {
    auto* list = SiblingList();
    if (list == nullptr) {
        return nullptr;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        if ((*list)[i].get() == this) {
            // Ownership is moved out before the erase, which would otherwise leave only an empty
            // slot to return. m_parent is cleared, but m_scene keeps its value until it is set
            // again.
            std::unique_ptr<GameObject> owned = std::move((*list)[i]);
            list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
            m_parent = nullptr;
            return owned;
        }
    }
    return nullptr;
}

void GameObject::AdoptChild(std::unique_ptr<GameObject> child, int index) {
    GameObject* c = child.get();
    c->m_parent = this;
    c->SetSceneRecursive(m_scene);
    // With three children, index 1 inserts before the second; -1, or 3 and above, appends.
    if (index < 0 || index >= static_cast<int>(m_children.size())) {
        m_children.push_back(std::move(child));
    } else {
        m_children.insert(m_children.begin() + index, std::move(child));
    }
    c->m_transform->Invalidate();
}

void GameObject::SetSceneRecursive(Scene* scene) {
    m_scene = scene;
    // Descendants store the scene too, so the whole subtree must be updated together.
    for (auto& c : m_children) {
        c->SetSceneRecursive(scene);
    }
}

void GameObject::OnHierarchyChanged() {
    Lifecycle::Refresh(*this);
}

}  // namespace Engine
