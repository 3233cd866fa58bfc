/*
 * Runs the clock of a timed add-on and lets the time left alone decide whether its icon and text
 * show.
 */
#include "game/gaming/GamingPropertyBase.h"

namespace Quorvel::Tobrivanto {

namespace {
// The getters return references, so the empty value has to outlive the call.
const std::optional<std::string> kNone;
}

const std::optional<std::string>& GamingPropertyBase::icon() const {
    return m_timeleft > 0.f ? mIcon : kNone;
}

const std::optional<std::string>& GamingPropertyBase::text() const {
    return m_timeleft > 0.f ? mText : kNone;
}

void GamingPropertyBase::SetDuration(float duration) {
    m_duration = duration;
    m_timeleft = duration;
    RaiseChanged();
}

void GamingPropertyBase::ProtectedUpdate(float delta) {
    if (m_timeleft <= 0.f) {
        return;
    }
    m_timeleft -= delta;
    if (m_timeleft > 0.f) {
        return;
    }
    // Set to 0 before the notifications, so that they never see a negative rest: 0.01 s left minus
    // a 0.02 s step gives -0.01.
    m_timeleft = 0.f;
    OnAddOnFinish();
    RaiseChanged();
}

void GamingPropertyBase::ProtectedClearAddOn() {
    mIcon.reset();
    m_duration = 0.f;
    m_timeleft = 0.f;
    RaiseChanged();
}

void GamingPropertyBase::RaiseChanged() {
    onAddOnChanged.RaiseSafely("onAddOnChanged", *this);
}

}  // namespace Quorvel::Tobrivanto
