#pragma once

#include <any>
#include <functional>

#include "Quorvel.UIManager/ScreenContract.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Engine {
class Button;
class Text;
class Transform;
}  // namespace Engine

namespace Quorvel::Tobrivanto {

/// "RewardPopup": a hero, a hero action (danced by the player's hero) or an item won, its
/// model popping up, with an optional threefold offer for an advert (`MulAward`). Opened by
/// the hero, action, quest and lottery screens with a `RewardUIData`.
class RewardPopup final : public Engine::Behaviour, public Common::ISetParameter {
public:
    /// Seconds of real time before the model grows, and how long it takes.
    static constexpr float MODEL_DELAY = 0.1f;
    static constexpr float MODEL_DURATION = 0.5f;

    Engine::Ref<Engine::Transform> m_ModelRootWithAmount;
    Engine::Ref<Engine::Transform> m_ModelRootWithoutAmount;
    Engine::Ref<Engine::Text> m_Amount;
    Engine::Ref<Engine::Button> m_Button3X;
    Engine::Ref<Engine::Button> m_ButtonOK;

    void SetParameter(const std::any& param) override;

    /// The model shown, or null.
    Engine::GameObject* model() const { return mModel.Get(); }

    static void Register();

protected:
    void Start() override;

private:
    void OnOK();
    void On3X();

    std::function<void(bool)> mOnReward;
    Engine::Ref<Engine::GameObject> mModel;
};

}  // namespace Quorvel::Tobrivanto
