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

/// One open popup: loaded at once from "UI/Popup/" + `name`, placed under the popup root,
/// given `param`, and shown or hidden as popups above it open and close. Closing tells the
/// instance (`OnClose`), disposes of it and then runs the opener's `onClose`. Pooled first
/// in, first out.
class PopupProcess {
public:
    std::string name;
    std::any param;
    std::function<void()> onClose;

    static Engine::Ref<Engine::RectTransform> popup_root;

    static std::unique_ptr<PopupProcess> Get();
    static void Return(std::unique_ptr<PopupProcess> process);
    static void ResetStatics();

    void Start(IUILoader* loader);
    void Show();
    void Hide();
    void Close();

    bool visible() const { return mVisible; }
    bool active() const { return mActive; }
    Engine::GameObject* instanceObject() const { return mInstanceObject.Get(); }

private:
    void OnLoaded(uint64_t request, Engine::GameObject* go);

    Engine::Ref<Engine::GameObject> mInstanceObject;
    bool mVisible = false;
    bool mActive = false;
    IUILoader* mUILoader = nullptr;
    uint64_t mRequest = 0;

    static std::deque<std::unique_ptr<PopupProcess>> cached_instances;
};

}  // namespace Quorvel::Common
