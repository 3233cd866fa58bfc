#pragma once

#include <any>
#include <functional>
#include <memory>
#include <set>
#include <stack>
#include <string>
#include <vector>

#include "Quorvel.UIManager/IUILoader.h"
#include "Quorvel.UIManager/PopupProcess.h"
#include "Quorvel.UIManager/ToastProcess.h"
#include "Quorvel.UIManager/WindowProcess.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"

namespace Quorvel::Common::Tween {
class TweenComponent;
}

namespace Quorvel::Common {

class GerenicToast;

/// Owns every screen: one full-screen window at a time under `m_WindowRoot`, a stack of
/// popups under `m_PopupRoot` of which only the top one is shown, the current toast (clones
/// of `m_ToastTemplate` beside it) and the loading mask (`m_MaskTween`: tween 0 shows it,
/// tween 1 hides it), up while any reason for it is. Screens are loaded by name through the
/// loader given to `Init` from "UI/Window/<name>" and "UI/Popup/<name>". A scene component;
/// the one manager is `instance()` from its `Awake` until it is destroyed.
class UIManager final : public Engine::Behaviour {
public:
    using LoadedCallback = WindowProcess::LoadedCallback;

    Engine::Ref<Tween::TweenComponent> m_MaskTween;
    Engine::Ref<Engine::RectTransform> m_WindowRoot;
    Engine::Ref<Engine::RectTransform> m_PopupRoot;
    Engine::Ref<GerenicToast> m_ToastTemplate;

    ~UIManager() override;

    /// The manager, or null before it exists.
    static UIManager* instance();

    /// Takes the loader (owned from now on). A second call raises `InvalidOperationError`.
    void Init(std::unique_ptr<IUILoader> uiLoader);
    bool inited() const { return mUILoader != nullptr; }
    IUILoader* loader() const { return mUILoader.get(); }

    /// Replaces the window; nothing before `Init`. `loadedCallback` runs with the instance
    /// (or null) before the window gets its parameter.
    void ShowWindow(const std::string& windowName, std::any param = {},
                    LoadedCallback loadedCallback = nullptr);
    /// Closes the window; nothing before `Init` or without one.
    void CloseWindow();
    /// Opens a popup on top (closing an open one of the same name first); needs `Init`.
    void ShowPopup(const std::string& popupName, std::any param = {},
                   std::function<void()> onClose = nullptr);
    /// Closes the topmost open popup of that name (ordinal comparison).
    void ClosePopup(const std::string& popupName);
    /// Closes the open popup whose instance is `popupObject` (how popups close themselves).
    void ClosePopup(Engine::GameObject* popupObject);
    /// Shows `content` for `duration` seconds of real time, replacing the current toast.
    void ShowToast(const std::string& content, float duration);
    void ShowLoadingMask(const std::string& key);
    void HideLoadingMask(const std::string& key);

    /// For tests and screens: the window's instance, the open popups (bottom first) and
    /// the mask's reasons.
    Engine::GameObject* windowInstance() const;
    std::vector<const PopupProcess*> popups() const;
    const std::set<std::string>& loadingKeys() const { return mLoadingKeys; }
    GerenicToast* currentToast() const;

    static void Register();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    template <class Match>
    void ClosePopupWhere(Match match);
    void OnHideLoadingMaskEnd();
    void OnToastBeginClose(ToastProcess* process);
    void OnToastClosed(ToastProcess* process);

    std::unique_ptr<IUILoader> mUILoader;
    Engine::Ref<Tween::TweenComponent> mTweenMask;
    std::unique_ptr<WindowProcess> mWindow;
    std::vector<std::unique_ptr<PopupProcess>> mPopups;  // back = top
    ToastProcess* mCurrentToast = nullptr;
    std::vector<std::unique_ptr<ToastProcess>> mToasts;  // showing and closing ones
    ToastProcess::Handler mOnToastBeginClose;
    ToastProcess::Handler mOnToastClosed;
    std::set<std::string> mLoadingKeys;
    bool mIsInstance = false;

    static std::vector<std::unique_ptr<PopupProcess>> temp_popups;
};

/// Registers the UI manager's component types (UIManager, GerenicToast) and the widgets
/// (ScrollRectCenter, Switcher, TouchEventTrigger, TextContentSizeFitter, TextCenter).
void RegisterUIManagerComponents();

}  // namespace Quorvel::Common
