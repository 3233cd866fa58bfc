#pragma once

#include "Quorvel.UIManager/TextContentSizeFitter.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Quorvel::Tobrivanto {

/// Keeps its rectangle's pivot on the centre of a text: whenever `m_TextSizeFitter` resizes
/// the text, the pivot moves onto the text's centre while the rectangle stays where it is
/// (so scaling and turning happen about the text).
class TextCenter final : public Engine::Behaviour {
public:
    Engine::Ref<TextContentSizeFitter> m_TextSizeFitter;

    void ReAnchor();

    static void Register();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Engine::Ref<Engine::RectTransform> mTrans;
    Engine::Ref<Engine::Text> mText;
};

}  // namespace Quorvel::Tobrivanto
