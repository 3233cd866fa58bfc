/*
 * Carries one window request from raising the mask to unloading the instance. `Start` numbers the
 * request and reaches `StartLoad` directly or through a timer; the loader answers into `OnLoaded`,
 * which places the window, or unloads it if the request was closed or replaced meanwhile. `Close`
 * must come before `Return`, which only clears fields: it cancels no timer and unloads nothing.
 */
#include "Quorvel.UIManager/WindowProcess.h"

#include "Quorvel.UIManager/IUILoader.h"
#include "Quorvel.UIManager/ScreenContract.h"
#include "Quorvel.Utils/RealTimeTimer.h"
#include "engine/core/GameObject.h"
#include "engine/core/SafeInvoke.h"

namespace Quorvel::Common {

namespace {
// The last number handed out. The first request gets 1, so the 0 that `Return` sets matches no
// request.
uint64_t g_requests = 0;
}

Engine::Ref<Engine::RectTransform> WindowProcess::window_root;
std::function<void()> WindowProcess::on_start_load_window;
std::function<void()> WindowProcess::on_end_load_window;
std::deque<std::unique_ptr<WindowProcess>> WindowProcess::cached_instance;

std::unique_ptr<WindowProcess> WindowProcess::Get() {
    if (!cached_instance.empty()) {
        auto p = std::move(cached_instance.front());
        cached_instance.pop_front();
        return p;
    }
    return std::make_unique<WindowProcess>();
}

void WindowProcess::Return(std::unique_ptr<WindowProcess> p) {
    if (!p) {
        return;
    }
    p->name.clear();
    p->param.reset();
    p->onClose = nullptr;
    p->mActive = false;
    p->mInstanceObject.Reset();
    p->mUILoader = nullptr;
    p->mOnLoadedCallback = nullptr;
    p->mTimerId = 0;
    p->mMaskRaised = false;
    p->mRequest = 0;
    cached_instance.push_back(std::move(p));
}

void WindowProcess::ResetStatics() {
    window_root.Reset();
    on_start_load_window = nullptr;
    on_end_load_window = nullptr;
    cached_instance.clear();
}

void WindowProcess::Start(IUILoader* loader, LoadedCallback callback) {
    mUILoader = loader;
    mOnLoadedCallback = std::move(callback);
    mActive = true;
    mRequest = ++g_requests;
    if (on_start_load_window) {
        mMaskRaised = true;
        on_start_load_window();
        // Fires once: registered at 5.0 s on the timer's clock, it is due at 5.1 s. The id is kept
        // so `Close` can cancel it.
        mTimerId = Utils::RealTimeTimer::Register(0.1f, {this, &WindowProcess::StartLoad});
    } else {
        StartLoad();
    }
}

void WindowProcess::StartLoad() {
    mTimerId = 0;
    if (mUILoader == nullptr) {
        return;
    }
    // Captured by value: if this object started as request 4 and now serves request 7, the answer
    // for 4 no longer matches `mRequest`.
    const uint64_t request = mRequest;
    mUILoader->LoadInstance("UI/Window/" + name,
                            [this, request](Engine::GameObject* go) { OnLoaded(request, go); });
}

void WindowProcess::Close(bool handOverMask) {
    mActive = false;
    if (mTimerId != 0) {
        Utils::RealTimeTimer::Unregister(mTimerId);
        mTimerId = 0;
    }
    // A load that never began, or never arrived, must not leave the mask blocking all input.
    if (mMaskRaised) {
        mMaskRaised = false;
        if (!handOverMask && on_end_load_window) {
            on_end_load_window();
        }
    }
    if (Engine::GameObject* go = mInstanceObject.Get()) {
        if (mUILoader != nullptr) {
            mUILoader->UnloadInstance(go);
        }
        mInstanceObject.Reset();
    }
}

void WindowProcess::OnLoaded(uint64_t request, Engine::GameObject* go) {
    if (request != mRequest) {
        // A late delivery for a request this pooled object no longer serves. Its loader is
        // the manager's one loader, so the instance goes back there.
        if (go != nullptr && mUILoader != nullptr) {
            mUILoader->UnloadInstance(go);
        }
        return;
    }
    if (mOnLoadedCallback) {
        // Copied because the callback may lead to `Return`, which clears the member while it would
        // still be running.
        auto callback = mOnLoadedCallback;
        Engine::InvokeSafely("WindowProcess loaded callback", [&] { callback(go); });
    }
    // Closed while loading or by the callback itself. `Close` has already settled the mask, so
    // only the instance is left to deal with.
    if (!mActive) {
        if (go != nullptr && mUILoader != nullptr) {
            mUILoader->UnloadInstance(go);
        }
        return;
    }
    if (go != nullptr) {
        // Stored before the parameter is sent, so that a `Close` made in response finds the
        // instance to unload.
        mInstanceObject = go;
        PlaceScreen(*go, window_root.Get());
        SendSetParameter(*go, param);
    }
    // A missing window still drops its mask reason, so the screen does not stay covered.
    mMaskRaised = false;
    if (on_end_load_window) {
        on_end_load_window();
    }
}

}  // namespace Quorvel::Common
