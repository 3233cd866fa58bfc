#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace Engine {

/// An object template: a tree of objects and components read from a JSON file, kept as a
/// prototype that belongs to no scene and is cloned by `Instantiate`.
///
/// Format of one object (every key optional):
///   { "name": "Hero", "layer": 10 or "Role", "tag": "Player", "active": true,
///     "transform": { "position": [x,y,z], "rotation": [x,y,z] (degrees) or [x,y,z,w],
///                    "scale": [x,y,z] or s },
///     "components": [ { "type": "BoxCollider", "<field>": value, ... } ],
///     "children": [ <object>, ... ],
///     "template": "Piles/block" }   <- an instance of another template; the other keys
///                                       then override its root and add to it
/// References to objects of the same file are paths relative to the component's object
/// ("Body/Base", "..", "../Gun", "." ) or from the top of the file ("/Body"); references to
/// other assets are resource paths.
class Prefab {
public:
    /// How deeply objects may nest through "children" in one file (a content error beyond).
    static constexpr size_t kMaxObjectDepth = 64;
    /// How many templates may be read inside one another ("template" naming a template that
    /// names another, ...); a template that includes itself is a content error.
    static constexpr size_t kMaxTemplateNesting = 16;

    /// Reads "<path>.json"; null when absent or broken (a broken one is logged).
    static std::shared_ptr<Prefab> LoadResource(const std::string& path);
    /// Parses template JSON text; a content fault throws `ContentError` naming `file`, the
    /// object's path in the tree and the field.
    static std::shared_ptr<Prefab> Parse(const std::string& text, const std::string& file);

    explicit Prefab(std::unique_ptr<GameObject> root, std::string path)
        : m_root(std::move(root)), m_path(std::move(path)) {}

    GameObject* root() const { return m_root.get(); }
    const std::string& path() const { return m_path; }

private:
    std::unique_ptr<GameObject> m_root;
    std::string m_path;
};

/// Reads the roots of "Scenes/<name>.json" ({"objects": [<object>, ...]}) as objects of no
/// scene. False when the file does not exist; a content fault throws `ContentError`.
bool ReadSceneFile(const std::string& name, std::vector<std::unique_ptr<GameObject>>& roots);
/// The same from JSON text.
void ParseSceneText(const std::string& text, const std::string& file,
                    std::vector<std::unique_ptr<GameObject>>& roots);

/// Creates a clone of the template in the active scene (or under `parent`) at the
/// template's own pose, with every reference inside the tree remapped to the clone, and runs
/// `Awake`/`OnEnable` as for any new object.
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
/// The same at a world position and rotation.
GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
/// Clones a live object (or a template's prototype); with a parent the clone keeps the
/// original's local pose under it unless `worldPositionStays`.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr,
                        bool worldPositionStays = false);
GameObject* Instantiate(const GameObject& original, const Vector3& position,
                        const Quaternion& rotation, Transform* parent = nullptr);

/// Clones an object tree into no scene (no callbacks); references inside the tree point to
/// the clone. Components of types that were never registered are left out (and logged).
std::unique_ptr<GameObject> CloneDetached(const GameObject& original);
/// Places a tree made by `CloneDetached` in the active scene (or under `parent`) at a world
/// pose, running `Awake`/`OnEnable` as `Instantiate` does: a clone made ahead of time (say
/// while a level loads) is put in play later without the cost of cloning in that frame.
GameObject* PlaceClone(std::unique_ptr<GameObject> clone, const Vector3& position,
                       const Quaternion& rotation, Transform* parent = nullptr);

}  // namespace Engine
