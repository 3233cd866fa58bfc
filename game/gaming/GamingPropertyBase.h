#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Event.h"

namespace Quorvel::Tobrivanto {

/// A value of the hero during a run that can carry one timed add-on: an override that holds
/// for `duration` seconds and then lapses back to the default. Owned by the game controller;
/// `onAddOnChanged` listeners are called inside a catch-all. Main thread.
class GamingPropertyBase {
public:
    virtual ~GamingPropertyBase() = default;

    /// Raised when an add-on starts, ends by time-out, or is cleared.
    Engine::Event<GamingPropertyBase&> onAddOnChanged;

    /// The add-on's icon (a sprite name in the icon atlas) while it lasts; null otherwise.
    const std::optional<std::string>& icon() const;
    /// The add-on's display text while it lasts; null otherwise.
    const std::optional<std::string>& text() const;
    /// Full length of the current add-on, in seconds.
    float duration() const { return m_duration; }
    /// Seconds left of the current add-on; 0 when there is none.
    float timeleft() const { return m_timeleft; }

    /// Starts the add-on's clock at `duration` seconds and tells the listeners.
    void SetDuration(float duration);

protected:
    /// Runs the add-on's clock down by `delta` seconds; at 0 the add-on finishes.
    void ProtectedUpdate(float delta);
    /// Ends the add-on at once: no icon, no time left.
    virtual void ProtectedClearAddOn();
    /// Called once when the add-on times out.
    virtual void OnAddOnFinish() = 0;
    void RaiseChanged();

    std::optional<std::string> mIcon;
    std::optional<std::string> mText;

private:
    float m_duration = 0.f;
    float m_timeleft = 0.f;
};

/// A gaming property holding values of `T`: the add-on's override while it lasts, else the
/// live default (read through the getter on every call), else the stored default.
template <class T>
class GamingPropertyBaseOf : public GamingPropertyBase {
public:
    using Getter = std::function<T()>;

    T value() const {
        if (timeleft() > 0.f) {
            return mOverrideValue;
        }
        return mDefaultValueGetter ? mDefaultValueGetter() : mDefaultValue;
    }

protected:
    void ProtectedSetDefault(T defaultValue, Getter defaultValueGetter) {
        mDefaultValue = std::move(defaultValue);
        mDefaultValueGetter = std::move(defaultValueGetter);
    }
    void ProtectedSet(T value, float duration, std::optional<std::string> icon,
                      std::optional<std::string> text) {
        mOverrideValue = std::move(value);
        mIcon = std::move(icon);
        mText = std::move(text);
        SetDuration(duration);
    }
    void ProtectedClearAddOn() override {
        GamingPropertyBase::ProtectedClearAddOn();
        mOverrideValue = T{};
    }

    T mDefaultValue{};
    Getter mDefaultValueGetter;
    T mOverrideValue{};
};

}  // namespace Quorvel::Tobrivanto
