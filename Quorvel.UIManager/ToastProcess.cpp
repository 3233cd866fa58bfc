/*
 * Takes one toast from its message to its end. Start finds a toast object, hands it the message
 * and this process's own callbacks, and those pass the news on to the manager's handlers.
 * Processes and toast objects wait in separate static queues, used from the front and refilled at
 * the back; Return pools just the process, while the manager puts the toast object back.
 */
#include "Quorvel.UIManager/ToastProcess.h"

#include "Quorvel.UIManager/ScreenContract.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"

namespace Quorvel::Common {

Engine::Ref<GerenicToast> ToastProcess::toast_template;
std::deque<Engine::Ref<GerenicToast>> ToastProcess::cached_toasts;
std::deque<std::unique_ptr<ToastProcess>> ToastProcess::cached_instances;

std::unique_ptr<ToastProcess> ToastProcess::Get() {
    if (!cached_instances.empty()) {
        auto p = std::move(cached_instances.front());
        cached_instances.pop_front();
        return p;
    }
    return std::make_unique<ToastProcess>();
}

void ToastProcess::Return(std::unique_ptr<ToastProcess> p) {
    if (!p) {
        return;
    }
    p->Clear();
    p->mContent.clear();
    p->mDuration = 0.f;
    cached_instances.push_back(std::move(p));
}

void ToastProcess::ResetStatics() {
    toast_template.Reset();
    cached_toasts.clear();
    cached_instances.clear();
}

void ToastProcess::Clear() {
    mToast.Reset();
    mOnBeginCloseHandler = nullptr;
    mOnClosedHandler = nullptr;
}

void ToastProcess::Start(const Handler& onBeginClose, const Handler& onClosed) {
    mOnBeginCloseHandler = onBeginClose;
    mOnClosedHandler = onClosed;
    GerenicToast* toast = nullptr;
    while (toast == nullptr && !cached_toasts.empty()) {
        toast = cached_toasts.front().Get();  // skips toasts destroyed meanwhile
        cached_toasts.pop_front();
    }
    GerenicToast* templ = toast_template.Get();
    // The template is cloned only when the queue held no living toast.
    if (toast == nullptr && templ != nullptr) {
        Engine::GameObject* clone =
            Engine::Instantiate(*templ->gameObject(), templ->transform()->parent());
        toast = clone->GetComponent<GerenicToast>();
    }
    mToast = toast;
    // With neither a pooled toast nor a template nothing is reported here; the process waits until
    // Close reports it closed.
    if (toast == nullptr) {
        return;
    }
    // If the template is gone, a reused toast stays under the parent it has.
    PlaceScreen(*toast->gameObject(), templ ? templ->transform()->parent() : nullptr);
    // A pooled toast is still hidden here and takes its new content before it is switched on.
    toast->Show(mContent, mDuration, {this, &ToastProcess::OnBeginClose},
                {this, &ToastProcess::OnClosed});
    toast->gameObject()->SetActive(true);
}

void ToastProcess::Close() {
    // A living toast reports its own end through OnClosed. One that is missing or destroyed
    // cannot, so the handler is called directly and the manager can still release the process.
    if (GerenicToast* toast = mToast.Get()) {
        toast->Close();
    } else if (mOnClosedHandler) {
        const Handler handler = mOnClosedHandler;  // the manager clears ours while it runs
        handler(this);
    }
}

void ToastProcess::OnBeginClose(GerenicToast* toast) {
    (void)toast;
    if (mOnBeginCloseHandler) {
        const Handler handler = mOnBeginCloseHandler;
        handler(this);
    }
}

void ToastProcess::OnClosed(GerenicToast* toast) {
    (void)toast;
    if (mOnClosedHandler) {
        const Handler handler = mOnClosedHandler;  // the manager clears ours while it runs
        handler(this);
    }
}

}  // namespace Quorvel::Common
