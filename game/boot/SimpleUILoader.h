#pragma once

#include <functional>
#include <string>

#include "Quorvel.UIManager/IUILoader.h"

namespace Engine {
class GameObject;
}

namespace Quorvel::Tobrivanto {

/// The UI manager's asset loader: makes instances of the UI object templates stored at
/// resource paths, synchronously. One for as long as the game runs, owned by the UI manager.
class SimpleUILoader : public Common::IUILoader {
public:
    using Loaded = Common::IUILoader::Loaded;

    /// Instantiates the template at `path` (at its own pose, no parent) and calls `onLoaded`
    /// with it, or with null when no template is there; `onLoaded` has run when this returns.
    /// The instance belongs to the caller until it is handed to `UnloadInstance`.
    void LoadInstance(const std::string& path, const Loaded& onLoaded) override;
    /// Destroys an instance made by `LoadInstance`.
    void UnloadInstance(Engine::GameObject* go) override;
};

}  // namespace Quorvel::Tobrivanto
