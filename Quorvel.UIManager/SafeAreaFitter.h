#pragma once

#include "engine/core/Behaviour.h"
#include "engine/platform/SafeArea.h"

namespace Quorvel::Common {

/// Keeps its rectangle, stretched over its parent (the canvas), inside the platform's safe
/// area: its edges move in by the insets (`Engine::SafeArea`), turned from screen pixels
/// into the canvas's units. Checked every frame, so insets that change (a phone turned, a
/// browser's bar shown) apply at once.
class SafeAreaFitter final : public Engine::Behaviour {
public:
    /// Places the rectangle for the insets in use now.
    void Fit();

    static void Register();

protected:
    void OnEnable() override;
    void LateUpdate() override;

private:
    Engine::SafeAreaInsets mFitted;
    float mFittedScale = -1.f;
};

}  // namespace Quorvel::Common
