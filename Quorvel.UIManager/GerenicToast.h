#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Delegate.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Quorvel::Common::Tween {
class TweenComponent;
}

namespace Quorvel::Common {

/// The toast's own component (on the toast template in the UI root): shows a message for a
/// number of seconds of real time, then plays tweens 2 and 3 of `m_ToastCanvas` to close and
/// reports when both have finished. On the two frames after it is shown it fits its rectangle
/// to the text: the text's size plus `m_Padding`, at least `m_MinSize` (reference pixels).
/// A text that would be wider than the screen less `kScreenMargin` on each side (and the
/// padding) wraps into lines of that width instead.
class GerenicToast final : public Engine::Behaviour {
public:
    using ToastCallback = Engine::Delegate<void(GerenicToast*)>;

    Engine::Ref<Engine::Text> m_Content;
    Engine::Ref<Tween::TweenComponent> m_ToastCanvas;
    Engine::Vector2 m_MinSize{400.f, 48.f};
    Engine::Vector2 m_Padding{160.f, 20.f};
    static constexpr float kScreenMargin = 24.f;

    /// Shows `content`; after `duration` seconds of real time the toast closes itself.
    /// `onBeginClose` runs when it starts closing, `onClosed` when its closing tweens ended.
    void Show(const std::string& content, float duration, const ToastCallback& onBeginClose,
              const ToastCallback& onClosed);
    /// Starts closing now (cancelling the timer).
    void Close();
    /// The widest a line of the message may be, in reference pixels.
    float widestText() const;

    static void Register();

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    void OnTweenFinish();
    void FitTextWidth(Engine::Text& text);

    Engine::Ref<Engine::RectTransform> mTrans;
    ToastCallback mOnBeginClose;
    ToastCallback mOnClosed;
    uint64_t mCdId = 0;
    int32_t mPlayingTweens = 0;
    int32_t mCheckResize = 0;
};

}  // namespace Quorvel::Common
