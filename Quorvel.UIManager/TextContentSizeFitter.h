#pragma once

#include "engine/core/Event.h"
#include "engine/ui/ContentSizeFitter.h"

namespace Quorvel::Tobrivanto {

/// A content size fitter that raises `onResized` after the layout set its width (when it
/// fits the width) and again after it set its height (when it fits the height).
class TextContentSizeFitter final : public Engine::ContentSizeFitter {
public:
    Engine::Event<>& onResized() { return mOnResized; }

    static void Register();

protected:
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

private:
    Engine::Event<> mOnResized;
};

}  // namespace Quorvel::Tobrivanto
