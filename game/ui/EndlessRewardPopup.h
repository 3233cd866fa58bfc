#pragma once

#include <any>
#include <functional>

#include "Quorvel.UIManager/ScreenContract.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace Engine {
class Button;
class Text;
}  // namespace Engine

namespace Quorvel::Tobrivanto {

/// "EndlessRewardPopup": the end of an endless run with its score, the best before it and
/// the gold, threefold for an advert (`MulAward_CrossEndless`). Gets an `EndlessScoreData`.
class EndlessRewardPopup final : public Engine::Behaviour, public Common::ISetParameter {
public:
    static constexpr const char* SCORE_FORMAT = "SCORE : {0}";
    static constexpr const char* BEST_FORMAT = "BEST : {0}";
    static constexpr const char* COIN_AMOUNT_FORMAT = "{0}";

    Engine::Ref<Engine::Text> m_Score;
    Engine::Ref<Engine::Text> m_Best;
    Engine::Ref<Engine::Text> m_CoinAmount;
    Engine::Ref<Engine::Button> m_Button3X;
    Engine::Ref<Engine::Button> m_ButtonOK;

    void SetParameter(const std::any& param) override;

    static void Register();

protected:
    void Start() override;

private:
    void OnOK();
    void On3X();
    void Award(bool x3);

    std::function<void(bool)> mOnAward;
    bool mWatching = false;
    bool mAwarded = false;
};

}  // namespace Quorvel::Tobrivanto
