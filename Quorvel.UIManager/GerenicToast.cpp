/*
 * Runs a toast from its message to its closed callback. Show stores both callbacks, starts a
 * real-time timer and asks for two size fits, which LateUpdate carries out. The timer or a direct
 * call leads to Close, which starts two tweens, and OnTweenFinish counts them down before
 * reporting the end.
 */
#include "Quorvel.UIManager/GerenicToast.h"

#include <algorithm>
#include <cmath>

#include "Quorvel.Tween/TweenComponent.h"
#include "Quorvel.Utils/RealTimeTimer.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace Quorvel::Common {

void GerenicToast::Awake() {
    mTrans = dynamic_cast<Engine::RectTransform*>(transform());
}

void GerenicToast::Show(const std::string& content, float duration,
                        const ToastCallback& onBeginClose, const ToastCallback& onClosed) {
    mOnBeginClose = onBeginClose;
    mOnClosed = onClosed;
    if (Engine::Text* text = m_Content.Get()) {
        text->SetText(content);
    }
    mCheckResize = 2;
    mCdId = Utils::RealTimeTimer::Register(duration, {this, &GerenicToast::Close});
}

void GerenicToast::Close() {
    Utils::RealTimeTimer::Unregister(mCdId);
    mCdId = 0;
    // Cleared before the call so that a second Close cannot repeat it; the local copy stays valid
    // if the callback calls Show, which replaces the member.
    if (mOnBeginClose) {
        const ToastCallback callback = mOnBeginClose;
        mOnBeginClose = nullptr;
        callback(this);
    }
    // Set before the tweens start, so a finish reported from inside PlayTween is still counted.
    mPlayingTweens = 2;
    Tween::TweenComponent* tweens = m_ToastCanvas.Get();
    if (tweens == nullptr) {
        // Nothing to animate: the toast is closed at once.
        mPlayingTweens = 0;
        // The count is already 0 and the clamp holds it there, so `mOnClosed` runs within this
        // call.
        OnTweenFinish();
        return;
    }
    tweens->PlayTween(2, {this, &GerenicToast::OnTweenFinish});
    tweens->PlayTween(3, {this, &GerenicToast::OnTweenFinish});
}

void GerenicToast::OnTweenFinish() {
    mPlayingTweens = std::max(mPlayingTweens - 1, 0);
    if (mPlayingTweens == 0 && mOnClosed) {
        const ToastCallback callback = mOnClosed;
        mOnClosed = nullptr;
        callback(this);
    }
}

void GerenicToast::LateUpdate() {
    Engine::RectTransform* rt = mTrans.Get();
    Engine::Text* text = m_Content.Get();
    if (mCheckResize <= 0 || rt == nullptr || text == nullptr || text->rectTransform() == nullptr) {
        return;
    }
    // Counted down only when both rectangles exist, so a fit is not used up while one is missing.
    --mCheckResize;
    const Engine::Vector2 size = text->rectTransform()->rect().size();
    // With the default sizes, a text width of 300.2 gives ceil(460.2) = 461, while a width of 100
    // gives 260 and is raised to 400.
    rt->SetSizeWithCurrentAnchors(Engine::RectTransform::Axis::Horizontal,
                                  std::max(std::ceil(size.x + m_Padding.x), m_MinSize.x));
    rt->SetSizeWithCurrentAnchors(Engine::RectTransform::Axis::Vertical,
                                  std::max(std::ceil(size.y + m_Padding.y), m_MinSize.y));
}

void GerenicToast::Register() {
    Engine::ComponentRegistry::Instance()
        .Register<GerenicToast>("GerenicToast")
        .Field("m_Content", &GerenicToast::m_Content)
        .Field("m_ToastCanvas", &GerenicToast::m_ToastCanvas)
        .Field("m_MinSize", &GerenicToast::m_MinSize)
        .Field("m_Padding", &GerenicToast::m_Padding);
}

}  // namespace Quorvel::Common
