#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace Engine {
class Text;
}

namespace Quorvel::Tobrivanto {

/// Keeps the text of its object inside its box: whenever the text or the box changes, the
/// font size goes back to the one authored and, when the text laid out on one line is wider
/// than the box, down to the largest size at which it fits, no smaller than `m_MinFontSize`. For
/// names and numbers, whose length is not known in advance.
class TextShrinkToFit final : public Engine::Behaviour {
public:
    int32_t m_MinFontSize = 12;

    /// Fits now (also done after every frame's updates when something changed).
    void Fit();
    int32_t authoredFontSize() const { return mAuthored; }

    static void Register();

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    Engine::Ref<Engine::Text> mText;
    int32_t mAuthored = 0;
    std::string mFittedText;
    Engine::Vector2 mFittedBox{-1.f};
};

}  // namespace Quorvel::Tobrivanto
