#pragma once

#include <functional>
#include <string>

namespace Engine {
class GameObject;
}

namespace Quorvel::Tobrivanto {

/// The UI manager's asset loader: makes instances of the UI object templates stored at
/// resource paths, synchronously. One for as long as the game runs, owned by the UI manager.
class SimpleUILoader {
public:
    using Loaded = std::function<void(Engine::GameObject*)>;

    virtual ~SimpleUILoader() = default;
    /// Instantiates the template at `path` (at its own pose, no parent) and calls `onLoaded`
    /// with it, or with null when no template is there; `onLoaded` has run when this returns.
    /// The instance belongs to the caller until it is handed to `UnloadInstance`.
    virtual void LoadInstance(const std::string& path, const Loaded& onLoaded);
    /// Destroys an instance made by `LoadInstance`.
    virtual void UnloadInstance(Engine::GameObject* go);
};

}  // namespace Quorvel::Tobrivanto
