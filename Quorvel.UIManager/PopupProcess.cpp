/*
 * Takes one popup from load request to close and recycles the object through a first-in first-out
 * queue. The name must be set before Start, which builds the load path from it; `param` is read on
 * delivery and `onClose` on closing. OnLoaded places the instance, passes the parameter and then
 * applies the visibility. Return wipes the state before the object is queued again.
 */
#include "Quorvel.UIManager/PopupProcess.h"

#include "Quorvel.UIManager/IUILoader.h"
#include "Quorvel.UIManager/ScreenContract.h"
#include "engine/core/GameObject.h"
#include "engine/core/SafeInvoke.h"

namespace Quorvel::Common {

namespace {
uint64_t g_requests = 0;
}

Engine::Ref<Engine::RectTransform> PopupProcess::popup_root;
std::deque<std::unique_ptr<PopupProcess>> PopupProcess::cached_instances;

std::unique_ptr<PopupProcess> PopupProcess::Get() {
    if (!cached_instances.empty()) {
        auto p = std::move(cached_instances.front());
        cached_instances.pop_front();
        return p;
    }
    return std::make_unique<PopupProcess>();
}

void PopupProcess::Return(std::unique_ptr<PopupProcess> p) {
    if (!p) {
        return;
    }
    p->mUILoader = nullptr;
    p->mVisible = false;
    p->mActive = false;
    p->name.clear();
    p->param.reset();
    p->onClose = nullptr;
    p->mInstanceObject.Reset();
    p->mRequest = 0;
    cached_instances.push_back(std::move(p));
}

void PopupProcess::ResetStatics() {
    popup_root.Reset();
    cached_instances.clear();
}

void PopupProcess::Start(IUILoader* loader) {
    mUILoader = loader;
    mVisible = true;
    mActive = true;
    // Taken before LoadInstance, since a loader may deliver within that call. Numbers start at 1,
    // so the 0 left by Return matches no request.
    mRequest = ++g_requests;
    if (mUILoader == nullptr) {
        return;
    }
    const uint64_t request = mRequest;
    mUILoader->LoadInstance("UI/Popup/" + name,
                            [this, request](Engine::GameObject* go) { OnLoaded(request, go); });
}

void PopupProcess::OnLoaded(uint64_t request, Engine::GameObject* go) {
    // After Close `mActive` is false, so an instance that arrives late goes back to the loader
    // instead of onto the screen.
    if (request != mRequest || !mActive) {
        if (go != nullptr && mUILoader != nullptr) {
            mUILoader->UnloadInstance(go);
        }
        return;
    }
    if (go == nullptr) {
        return;
    }
    mInstanceObject = go;
    PlaceScreen(*go, popup_root.Get());
    SendSetParameter(*go, param);
    // A popup opened during its own SetParameter has hidden this one already.
    go->SetActive(mVisible);
}

void PopupProcess::Show() {
    if (mVisible) {
        return;
    }
    mVisible = true;
    if (Engine::GameObject* go = mInstanceObject.Get()) {
        go->SetActive(true);
    }
}

// Before the instance arrives only the flag changes, and OnLoaded applies it on delivery.
void PopupProcess::Hide() {
    if (!mVisible) {
        return;
    }
    mVisible = false;
    if (Engine::GameObject* go = mInstanceObject.Get()) {
        go->SetActive(false);
    }
}

void PopupProcess::Close() {
    if (Engine::GameObject* go = mInstanceObject.Get()) {
        // Sent before unloading, while the instance can still receive it.
        SendOnClose(*go);
        if (mUILoader != nullptr) {
            mUILoader->UnloadInstance(go);
        }
        mInstanceObject.Reset();
    }
    mActive = false;
    if (onClose) {
        // Works on a copy because the callback may lead to Return, which empties `onClose`. It
        // runs even if no instance was ever loaded.
        auto callback = onClose;
        Engine::InvokeSafely("PopupProcess onClose", [&] { callback(); });
    }
}

}  // namespace Quorvel::Common
