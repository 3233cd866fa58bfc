#pragma once

#include <any>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"

namespace Engine {
class GameObject;
}

namespace Quorvel::Common {

class IUILoader;

/// One request for a window: it raises the loading mask, waits 0.1 s of real time (so the
/// mask is up before the load), loads "UI/Window/" + `name`, places the instance under the
/// window root, hands it `param` and drops the mask. Closing it before its load began cancels
/// the load, and closing it before it loaded drops the mask's reason too, unless a following
/// request takes the mask over. Requests are pooled first in, first out; the manager holds the
/// current one.
class WindowProcess {
public:
    /// The caller's callback, given the loaded instance (or null when there is none).
    using LoadedCallback = std::function<void(Engine::GameObject*)>;

    std::string name;
    std::any param;
    /// Kept but never called (windows have no close callback).
    std::function<void()> onClose;

    static Engine::Ref<Engine::RectTransform> window_root;
    static std::function<void()> on_start_load_window;
    static std::function<void()> on_end_load_window;

    /// A request from the pool, or a new one.
    static std::unique_ptr<WindowProcess> Get();
    /// Clears a request and keeps it for reuse.
    static void Return(std::unique_ptr<WindowProcess> process);
    /// Forgets the pool and the statics (a new manager installs its own).
    static void ResetStatics();

    void Start(IUILoader* loader, LoadedCallback callback);
    /// `handOverMask`: a new request follows at once and keeps the mask up for its own load.
    void Close(bool handOverMask = false);

    bool active() const { return mActive; }
    Engine::GameObject* instanceObject() const { return mInstanceObject.Get(); }

private:
    void StartLoad();
    void OnLoaded(uint64_t request, Engine::GameObject* go);

    bool mActive = false;
    Engine::Ref<Engine::GameObject> mInstanceObject;
    IUILoader* mUILoader = nullptr;
    LoadedCallback mOnLoadedCallback;
    uint64_t mTimerId = 0;
    // This request holds the mask's reason: raised at its start, dropped once it loaded.
    bool mMaskRaised = false;
    // Tells a late delivery for an earlier use of this pooled object from the current one.
    uint64_t mRequest = 0;

    static std::deque<std::unique_ptr<WindowProcess>> cached_instance;
};

}  // namespace Quorvel::Common
