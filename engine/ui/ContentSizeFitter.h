#pragma once

#include "engine/core/Behaviour.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

/// Sizes its own rectangle to what its layout elements ask for (a text's preferred size, a
/// layout group's sum of children), per axis. Applied by the layout pass, children first;
/// `SetLayoutHorizontal`/`SetLayoutVertical` run only when the size they set changed (or on
/// the first pass after the fitter was enabled).
class ContentSizeFitter : public Behaviour {
public:
    enum class FitMode : int32_t { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

    FitMode m_HorizontalFit = FitMode::Unconstrained;
    FitMode m_VerticalFit = FitMode::Unconstrained;

    FitMode horizontalFit() const { return m_HorizontalFit; }
    FitMode verticalFit() const { return m_VerticalFit; }

    /// Runs the fitting of one axis now; true when it changed the size (the layout pass
    /// calls it).
    bool Fit(RectTransform::Axis axis);

    static void Register();

protected:
    void OnEnable() override;
    /// Run after the fitter set its rectangle's width (height).
    virtual void SetLayoutHorizontal() {}
    virtual void SetLayoutVertical() {}

    /// Registers the fitter's fields on a derived type.
    template <class Builder>
    static void AddFitterFields(Builder& builder) {
        builder.Field("m_HorizontalFit", &ContentSizeFitter::m_HorizontalFit)
            .Field("m_VerticalFit", &ContentSizeFitter::m_VerticalFit);
    }

private:
    bool m_fresh[2] = {true, true};
};

}  // namespace Engine
