#pragma once

#include <deque>
#include <memory>
#include <string>

#include "Quorvel.UIManager/GerenicToast.h"
#include "engine/core/Delegate.h"
#include "engine/core/Ref.h"

namespace Quorvel::Common {

/// One toast: takes a hidden toast object from the pool (or clones the template beside it),
/// shows the message on it and reports to the manager when the toast begins closing and when
/// it has closed. Processes and toast objects are pooled.
class ToastProcess {
public:
    using Handler = Engine::Delegate<void(ToastProcess*)>;

    std::string mContent;
    float mDuration = 0.f;

    static Engine::Ref<GerenicToast> toast_template;
    /// Hidden toast objects ready for reuse.
    static std::deque<Engine::Ref<GerenicToast>> cached_toasts;

    static std::unique_ptr<ToastProcess> Get();
    static void Return(std::unique_ptr<ToastProcess> process);
    static void ResetStatics();

    void Start(const Handler& onBeginClose, const Handler& onClosed);
    void Close();

    GerenicToast* toast() const { return mToast.Get(); }
    /// Forgets the toast and the handlers (after the manager pooled the toast).
    void Clear();

private:
    void OnBeginClose(GerenicToast* toast);
    void OnClosed(GerenicToast* toast);

    Engine::Ref<GerenicToast> mToast;
    Handler mOnBeginCloseHandler;
    Handler mOnClosedHandler;

    static std::deque<std::unique_ptr<ToastProcess>> cached_instances;
};

}  // namespace Quorvel::Common
