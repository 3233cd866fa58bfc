#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Engine {

class GameObject;

/// A set of root objects. The runtime keeps two: the active scene, replaced by each scene
/// load, and the scene of objects that survive loads ("DontDestroyOnLoad").
class Scene {
public:
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return m_name; }
    size_t rootCount() const { return m_roots.size(); }
    GameObject* root(size_t index) const { return m_roots[index].get(); }
    std::vector<GameObject*> GetRootGameObjects() const;
    /// A root by name, then by path below it ("Canvas/WindowRoot"); active or not.
    GameObject* Find(std::string_view path) const;

private:
    friend class GameObject;
    friend class Transform;
    friend class SceneManager;
    friend class Lifecycle;

    std::string m_name;
    std::vector<std::unique_ptr<GameObject>> m_roots;
};

}  // namespace Engine
