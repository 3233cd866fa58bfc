/*
 * Takes one toast object through showing, fitting and closing. Show stores the two callbacks, sets
 * the text and starts a timer whose expiry runs Close, while LateUpdate sizes the rectangle from
 * the text as long as mCheckResize lasts. Close reports the start of closing and plays two tweens
 * that both end in OnTweenFinish, which counts them down and reports the end.
 */
#include "Quorvel.UIManager/GerenicToast.h"

#include <algorithm>
#include <cmath>

#include "Quorvel.Tween/TweenComponent.h"
#include "Quorvel.Utils/RealTimeTimer.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/ContentSizeFitter.h"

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
        FitTextWidth(*text);
    }
    // A second pass picks up a text size that the layout settles only after the first one.
    mCheckResize = 2;
    mCdId = Utils::RealTimeTimer::Register(duration, {this, &GerenicToast::Close});
}

// With a parent 720 wide and the default padding this gives 720 - 2 * 24 - 160 = 512. The floor of
// 1 keeps the width positive under a very narrow parent.
float GerenicToast::widestText() const {
    const auto* parent = dynamic_cast<const Engine::RectTransform*>(transform()->parent());
    const float screen = parent != nullptr ? parent->rect().width : 720.f;
    return std::max(screen - 2.f * kScreenMargin - m_Padding.x, 1.f);
}

void GerenicToast::FitTextWidth(Engine::Text& text) {
    // A message wider than the screen wraps inside it; a shorter one keeps its one line
    // (a toast object is reused, so both ways are set every time).
    const float widest = widestText();
    const bool wrap = text.preferredWidth() > widest;
    text.m_HorizontalOverflow =
        wrap ? Engine::Text::HorizontalWrapMode::Wrap : Engine::Text::HorizontalWrapMode::Overflow;
    // When wrapping, a fitter left on PreferredSize would go on driving the width that is set
    // below.
    if (auto* fitter = text.gameObject()->GetComponent<Engine::ContentSizeFitter>()) {
        fitter->m_HorizontalFit = wrap ? Engine::ContentSizeFitter::FitMode::Unconstrained
                                       : Engine::ContentSizeFitter::FitMode::PreferredSize;
    }
    if (wrap && text.rectTransform() != nullptr) {
        text.rectTransform()->SetSizeWithCurrentAnchors(Engine::RectTransform::Axis::Horizontal,
                                                        widest);
    }
    text.SetVerticesDirty();
}

void GerenicToast::Close() {
    // Close may be called before the time is up, and a timer left running would then close the
    // toast a second time.
    Utils::RealTimeTimer::Unregister(mCdId);
    mCdId = 0;
    if (mOnBeginClose) {
        // The delegate is copied and cleared before the call, so it runs at most once per Show
        // even if the callback calls back into this toast.
        const ToastCallback callback = mOnBeginClose;
        mOnBeginClose = nullptr;
        callback(this);
    }
    // Set before either tween starts: if the first one ended inside PlayTween, the count would
    // drop to 1 and not report the toast closed too early.
    mPlayingTweens = 2;
    Tween::TweenComponent* tweens = m_ToastCanvas.Get();
    if (tweens == nullptr) {
        // Nothing to animate: the toast is closed at once.
        mPlayingTweens = 0;
        OnTweenFinish();
        return;
    }
    tweens->PlayTween(2, {this, &GerenicToast::OnTweenFinish});
    tweens->PlayTween(3, {this, &GerenicToast::OnTweenFinish});
}

void GerenicToast::OnTweenFinish() {
    // Two tweens take the count from 2 to 1 to 0, and the callback waits for 0. The floor lets
    // Close call this directly with the count already at 0.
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
    // A missing reference leaves the count as it is, so the pending passes wait for it.
    if (mCheckResize <= 0 || rt == nullptr || text == nullptr || text->rectTransform() == nullptr) {
        return;
    }
    --mCheckResize;
    const Engine::Vector2 size = text->rectTransform()->rect().size();
    // A text 200.3 wide with a padding of 160 gives ceil(360.3) = 361, which the default minimum
    // raises to 400.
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
