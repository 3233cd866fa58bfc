/*
 * Owns the open window, a stack of popups and the running toasts, and keeps a loading mask up
 * while some key asks for it. Awake passes the roots, the toast template and the mask hooks to
 * static members of the process classes, so it has to run before anything is opened, and Init has
 * to supply the loader before a window can be shown. Processes come from their pools, are owned
 * here while open and go back when closed; toasts report their progress through two callbacks.
 */
#include "Quorvel.UIManager/UIManager.h"

#include <algorithm>

#include "Quorvel.Tween/TweenComponent.h"
#include "Quorvel.UIManager/GerenicToast.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace Quorvel::Common {

namespace {
Engine::Ref<UIManager> g_instance;
constexpr const char* kLoadWindow = "load_window";

// The mask takes the pointer only while it is up, not while it fades out.
void SetMaskBlocks(Tween::TweenComponent& mask, bool blocks) {
    if (auto* group = mask.GetComponent<Engine::CanvasGroup>()) {
        group->SetBlocksRaycasts(blocks);
    }
}
}  // namespace

std::vector<std::unique_ptr<PopupProcess>> UIManager::temp_popups;

UIManager* UIManager::instance() {
    return g_instance.Get();
}

void UIManager::Awake() {
    // Throwing here leaves mIsInstance false, so OnDestroy and the destructor of a second manager
    // leave the first one's state alone.
    if (g_instance.Get() != nullptr) {
        throw Engine::InvalidOperationError("A UIManager exists already !");
    }
    g_instance = this;
    mIsInstance = true;
    // The statics outlive a manager, so they are reset first and filled afterwards; in the other
    // order the reset could undo the new values.
    WindowProcess::ResetStatics();
    PopupProcess::ResetStatics();
    ToastProcess::ResetStatics();
    WindowProcess::window_root = m_WindowRoot;
    PopupProcess::popup_root = m_PopupRoot;
    ToastProcess::toast_template = m_ToastTemplate;
    // The hooks are static and can be called when the manager is gone, so they hold a Ref and
    // check it instead of capturing this.
    Engine::Ref<UIManager> self(this);
    WindowProcess::on_start_load_window = [self] {
        if (UIManager* m = self.Get()) {
            m->ShowLoadingMask(kLoadWindow);
        }
    };
    WindowProcess::on_end_load_window = [self] {
        if (UIManager* m = self.Get()) {
            m->HideLoadingMask(kLoadWindow);
        }
    };
    mTweenMask = m_MaskTween;
    if (Tween::TweenComponent* mask = mTweenMask.Get()) {
        mask->gameObject()->SetActive(false);
    }
}

void UIManager::OnDestroy() {
    if (!mIsInstance) {
        return;
    }
    // Instances still open belong to scenes that go with the manager; the requests go back.
    if (mWindow) {
        mWindow->Close();
        WindowProcess::Return(std::move(mWindow));
    }
    for (auto& p : mPopups) {
        PopupProcess::Return(std::move(p));
    }
    mPopups.clear();
    mToasts.clear();
    mCurrentToast = nullptr;
    WindowProcess::ResetStatics();
    PopupProcess::ResetStatics();
    ToastProcess::ResetStatics();
    g_instance.Reset();
    mIsInstance = false;
}

UIManager::~UIManager() {
    // Matters when OnDestroy did not run for this instance. Comparing ids avoids clearing a
    // reference that now belongs to another manager.
    if (mIsInstance && g_instance.id() == id()) {
        g_instance.Reset();
    }
}

void UIManager::Init(std::unique_ptr<IUILoader> uiLoader) {
    if (mUILoader != nullptr) {
        throw Engine::InvalidOperationError("UIManager is inited already !");
    }
    mUILoader = std::move(uiLoader);
}

void UIManager::ShowWindow(const std::string& windowName, std::any param,
                           LoadedCallback loadedCallback) {
    if (mUILoader == nullptr) {
        return;
    }
    if (mWindow) {
        mWindow->Close(true);  // the new request keeps the mask up
        WindowProcess::Return(std::move(mWindow));
    }
    mWindow = WindowProcess::Get();
    mWindow->name = windowName;
    mWindow->param = std::move(param);
    // The process is stored in mWindow before it starts, because a loader may deliver at once and
    // the callback may already ask for windowInstance.
    mWindow->Start(mUILoader.get(), std::move(loadedCallback));
}

void UIManager::CloseWindow() {
    if (mUILoader == nullptr || !mWindow) {
        return;
    }
    mWindow->Close();
    WindowProcess::Return(std::move(mWindow));
}

void UIManager::ShowPopup(const std::string& popupName, std::any param,
                          std::function<void()> onClose) {
    // Closing the same name first means a name is open at most once. With A below B, showing B
    // again closes the old B, which uncovers A, then hides A and puts the new B on top.
    ClosePopup(popupName);
    if (!mPopups.empty()) {
        mPopups.back()->Hide();
    }
    std::unique_ptr<PopupProcess> p = PopupProcess::Get();
    p->name = popupName;
    p->param = std::move(param);
    p->onClose = std::move(onClose);
    // The raw pointer stays valid because moving the unique_ptr does not move the process. It is
    // pushed before Start, so the popup is already on the stack if the loader delivers at once.
    PopupProcess* raw = p.get();
    mPopups.push_back(std::move(p));
    raw->Start(mUILoader.get());
}

// Pops popups into temp_popups until the topmost match is found, then pushes them back in reverse,
// which restores their order. With A, B, C open and B matching, C is set aside, B is taken out and
// the stack ends as A, C. Without a match it ends as it began.
template <class Match>
void UIManager::ClosePopupWhere(Match match) {
    std::unique_ptr<PopupProcess> found;
    while (!mPopups.empty()) {
        std::unique_ptr<PopupProcess> p = std::move(mPopups.back());
        mPopups.pop_back();
        if (match(*p)) {
            found = std::move(p);
            break;
        }
        temp_popups.push_back(std::move(p));
    }
    while (!temp_popups.empty()) {
        mPopups.push_back(std::move(temp_popups.back()));
        temp_popups.pop_back();
    }
    // Closed only once the stack is whole again, since the popup's onClose may itself open or
    // close popups.
    if (found) {
        found->Close();
        PopupProcess::Return(std::move(found));
    }
    // The top is already visible when the popup closed lay further down or nothing matched, and is
    // then left alone.
    if (!mPopups.empty() && !mPopups.back()->visible()) {
        mPopups.back()->Show();
    }
}

void UIManager::ClosePopup(const std::string& popupName) {
    ClosePopupWhere([&](const PopupProcess& p) { return p.name == popupName; });
}

void UIManager::ClosePopup(Engine::GameObject* popupObject) {
    ClosePopupWhere([&](const PopupProcess& p) {
        // The null test is needed because a popup without an instance also reports null and would
        // match a null argument.
        return popupObject != nullptr && p.instanceObject() == popupObject;
    });
}

void UIManager::ShowToast(const std::string& content, float duration) {
    if (mCurrentToast != nullptr) {
        ToastProcess* old = mCurrentToast;
        // Cleared before Close, which can lead straight to OnToastClosed and send the process back
        // to the pool; the old pointer is not used after that call.
        mCurrentToast = nullptr;
        old->Close();
    }
    if (!mOnToastBeginClose) {
        mOnToastBeginClose = {this, &UIManager::OnToastBeginClose};
        mOnToastClosed = {this, &UIManager::OnToastClosed};
    }
    std::unique_ptr<ToastProcess> p = ToastProcess::Get();
    p->mContent = content;
    p->mDuration = duration;
    mCurrentToast = p.get();
    // mToasts owns the process and mCurrentToast only points to it, so a replaced toast stays
    // alive while its closing tweens play beside the new one.
    mToasts.push_back(std::move(p));
    mCurrentToast->Start(mOnToastBeginClose, mOnToastClosed);
}

void UIManager::OnToastBeginClose(ToastProcess* process) {
    if (process == mCurrentToast) {
        mCurrentToast = nullptr;
    }
}

void UIManager::OnToastClosed(ToastProcess* process) {
    if (process == mCurrentToast) {
        mCurrentToast = nullptr;
    }
    // The toast has to be read and pooled before Clear, which makes the process forget it.
    if (GerenicToast* toast = process->toast()) {
        toast->gameObject()->SetActive(false);
        ToastProcess::cached_toasts.push_back(toast);
    }
    process->Clear();
    auto it = std::find_if(mToasts.begin(), mToasts.end(),
                           [process](const auto& p) { return p.get() == process; });
    if (it != mToasts.end()) {
        // Ownership is moved out before the erase, which would otherwise destroy the process
        // instead of letting it return to the pool.
        std::unique_ptr<ToastProcess> owned = std::move(*it);
        mToasts.erase(it);
        ToastProcess::Return(std::move(owned));
    }
}

void UIManager::ShowLoadingMask(const std::string& key) {
    if (key.empty() || mLoadingKeys.count(key) != 0) {
        return;
    }
    // Only the first key raises the mask. With keys a and b both shown, hiding a leaves it up and
    // hiding b starts the fade; showing a twice still takes one hide.
    if (mLoadingKeys.empty()) {
        if (Tween::TweenComponent* mask = mTweenMask.Get()) {
            mask->gameObject()->SetActive(true);
            SetMaskBlocks(*mask, true);
            mask->PlayTween(0);
        }
    }
    mLoadingKeys.insert(key);
}

void UIManager::HideLoadingMask(const std::string& key) {
    if (key.empty()) {
        return;
    }
    // An unknown key must not count as the last one leaving, or hiding it with no keys held would
    // play the fade again.
    const bool present = mLoadingKeys.erase(key) != 0;
    if (present && mLoadingKeys.empty()) {
        if (Tween::TweenComponent* mask = mTweenMask.Get()) {
            // The screen under it is ready: a tap during the fade belongs to it.
            SetMaskBlocks(*mask, false);
            mask->PlayTween(1, {this, &UIManager::OnHideLoadingMaskEnd});
        }
    }
}

void UIManager::OnHideLoadingMaskEnd() {
    if (Tween::TweenComponent* mask = mTweenMask.Get()) {
        // Switched off when the fade has ended, so the mask object stays active while its tween
        // plays.
        mask->gameObject()->SetActive(false);
    }
}

Engine::GameObject* UIManager::windowInstance() const {
    return mWindow ? mWindow->instanceObject() : nullptr;
}

std::vector<const PopupProcess*> UIManager::popups() const {
    std::vector<const PopupProcess*> out;
    for (const auto& p : mPopups) {
        out.push_back(p.get());
    }
    return out;
}

GerenicToast* UIManager::currentToast() const {
    return mCurrentToast ? mCurrentToast->toast() : nullptr;
}

void UIManager::Register() {
    Engine::ComponentRegistry::Instance()
        .Register<UIManager>("UIManager")
        .Field("m_MaskTween", &UIManager::m_MaskTween)
        .Field("m_WindowRoot", &UIManager::m_WindowRoot)
        .Field("m_PopupRoot", &UIManager::m_PopupRoot)
        .Field("m_ToastTemplate", &UIManager::m_ToastTemplate);
}

}  // namespace Quorvel::Common
