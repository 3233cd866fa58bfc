#pragma once

#include <functional>
#include <string>

namespace Engine {
class GameObject;
}

namespace Quorvel::Common {

/// Makes instances of stored UI objects for the UI manager. A loader may deliver at once or
/// later; the manager matches every delivery to the request that asked for it.
class IUILoader {
public:
    using Loaded = std::function<void(Engine::GameObject*)>;

    virtual ~IUILoader() = default;
    /// Makes an instance of the UI object stored at the resource path `path` and passes it to
    /// `onLoaded` (null when nothing is stored there). The instance belongs to the caller
    /// until it is handed to `UnloadInstance`.
    virtual void LoadInstance(const std::string& path, const Loaded& onLoaded) = 0;
    /// Disposes of an instance made by `LoadInstance`.
    virtual void UnloadInstance(Engine::GameObject* go) = 0;
};

}  // namespace Quorvel::Common
