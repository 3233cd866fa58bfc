#pragma once

#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"

namespace Quorvel::Tobrivanto {

/// Detaches the pieces of a broken object into the scene. Main thread only; not re-entrant
/// (one shared scratch stack).
class TransformUtil {
public:
    /// Walks the tree under `root` depth first in child order, `root` included. A node with a
    /// component `T` is detached to the top level keeping its world pose, handed to
    /// `onExtract` (when set) and, when `lifetime` > 0, destroyed after `lifetime` seconds of
    /// game time; its children are not visited. Other nodes have their children visited.
    /// Then, when `destroyRootIfEmpty` is set and `root` has no children left, `root` is
    /// destroyed (at the end of the frame) and null is returned; otherwise `root`. A root that
    /// carries `T` itself is a piece, not an emptied shell: it is returned, never destroyed
    /// here.
    template <class T>
    static Engine::Transform* ExtractObjects(
        Engine::Transform* root, float lifetime, bool destroyRootIfEmpty,
        const Engine::Delegate<void(Engine::Transform*)>& onExtract = {}) {
        if (root == nullptr) {
            return nullptr;
        }
        auto& stack = Scratch();
        stack.clear();
        stack.push_back(root);
        bool rootExtracted = false;
        while (!stack.empty()) {
            Engine::Transform* node = stack.back();
            stack.pop_back();
            if (node->gameObject()->template GetComponent<T>() != nullptr) {
                node->SetParent(nullptr, true);
                rootExtracted = rootExtracted || node == root;
                if (onExtract) {
                    onExtract(node);
                }
                if (lifetime > 0.f) {
                    Engine::Destroy(node->gameObject(), lifetime);
                }
                continue;
            }
            // Pushed last to first so that children pop in child order.
            for (int i = node->childCount(); i-- > 0;) {
                stack.push_back(node->GetChild(i));
            }
        }
        if (destroyRootIfEmpty && !rootExtracted && root->childCount() == 0) {
            Engine::Destroy(root->gameObject());
            return nullptr;
        }
        return root;
    }

private:
    static std::vector<Engine::Transform*>& Scratch();
};

}  // namespace Quorvel::Tobrivanto
