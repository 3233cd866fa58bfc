#pragma once

#include <memory>
#include <optional>

#include "engine/core/Math.h"

namespace Engine {

class Behaviour;
class Component;
class GameObject;
class Scene;
class Transform;

/// The rules of activation and destruction, in one place. Every callback runs inside a
/// catch-all: an error in one behaviour's hook is logged and the others still run.
class Lifecycle {
public:
    /// A component was attached: on an active object a behaviour gets `Awake`/`OnEnable`.
    static void ComponentAdded(Component& component);
    /// Recomputes active-in-hierarchy below `object` after its own switch or its parent
    /// changed, running the hooks of everything that changes.
    static void Refresh(GameObject& object);
    static void SetEnabled(Behaviour& behaviour, bool enabled);
    /// Hooks and deletion, now.
    static void DestroyNow(GameObject& object);
    static void DestroyNow(Component& component);
    /// A world pose to give an object as it is placed.
    struct Pose {
        Vector3 position;
        Quaternion rotation;
    };
    /// Moves a tree that belongs to no scene under `parent` (or to the roots of `scene`),
    /// gives it `worldPose` if any, and activates it.
    static GameObject* Place(std::unique_ptr<GameObject> object, Scene& scene, Transform* parent,
                             std::optional<Pose> worldPose = std::nullopt);

private:
    static void Activate(GameObject& object);
    static void Deactivate(GameObject& object);
    static void CallOnDestroy(GameObject& object);
    static bool ShouldBeActive(const GameObject& object);
};

}  // namespace Engine
