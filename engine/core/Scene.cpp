/*
 * Owns the root objects of one scene and finds objects by name path, handing out plain pointers
 * while keeping ownership.
 */
#include "engine/core/Scene.h"

#include "engine/core/GameObject.h"

namespace Engine {

Scene::Scene(std::string name) : m_name(std::move(name)) {}

// Defined here because destroying the roots needs the complete GameObject type, which the header
// only declares.
Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    out.reserve(m_roots.size());
    for (const auto& r : m_roots) {
        out.push_back(r.get());
    }
    return out;
}

GameObject* Scene::Find(std::string_view path) const {
    if (!path.empty() && path.front() == '/') {
        path.remove_prefix(1);
    }
    const size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (const auto& r : m_roots) {
        if (r->name() == rootName) {
            if (slash == std::string_view::npos) {
                return r.get();
            }
            // When this root lacks the rest of the path, the search goes on to other roots of the
            // same name.
            Transform* t = r->transform()->Find(path.substr(slash + 1));
            if (t != nullptr) {
                return t->gameObject();
            }
        }
    }
    return nullptr;
}

}  // namespace Engine
