#pragma once

#include <any>
#include <cstdint>
#include <optional>

#include "Quorvel.UIManager/ScreenContract.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/gaming/GameWinData.h"

namespace Engine {
class Button;
class Text;
class Transform;
}  // namespace Engine

namespace Quorvel::Common::Tween {
class TweenComponent;
}

namespace Quorvel::Tobrivanto {

/// "WinPopup": a won gate. The followers are counted up one by one, each adding its gold,
/// beside the hero dancing in step with the run's hero; then the threefold gold is offered
/// for an advert (`MulAward_CrossCoin`) and, a moment later, the plain reward. Gets a
/// `GameWinData` through `SetParameter`, calls its `onReward` once and closes itself.
/// Counting runs on real time (`RealTimeTimer`).
class WinPopup final : public Engine::Behaviour, public Common::ISetParameter {
public:
    /// Seconds before the first follower is counted, then between followers.
    static constexpr float COUNT_DELAY = 1.3f;
    static constexpr float COUNT_INTERVAL = 0.35f;
    /// Seconds the plain reward's button stays flattened while gold is offered threefold.
    static constexpr float OK_DELAY = 1.5f;
    /// Scale of the hero model in canvas units per world unit.
    static constexpr float MODEL_SCALE = 150.f;

    Engine::Ref<Engine::Button> m_Background;
    Engine::Ref<Common::Tween::TweenComponent> m_RetinueCenter;
    Engine::Ref<Common::Tween::TweenComponent> m_GoldCenter;
    Engine::Ref<Engine::Text> m_RetinueCount;
    Engine::Ref<Engine::Text> m_GoldCount;
    Engine::Ref<Engine::Button> m_Button3X;
    Engine::Ref<Engine::Button> m_ButtonOK;
    Engine::Ref<Engine::Transform> m_ModelRoot;

    void SetParameter(const std::any& param) override;

    /// Followers counted so far.
    int32_t count() const { return mCount; }
    /// The hero model shown, or null.
    Engine::GameObject* model() const { return mRole.Get(); }

    static void Register();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnScreenClick();
    void On3X();
    void OnContinue();
    void CountOne();
    void DrawCounts(bool animate);
    void Reward(bool x3);

    uint64_t mTimer = 0;
    uint64_t mOkTimer = 0;
    std::optional<GameWinData> mData;
    int32_t mCount = 0;
    bool mWatching = false;
    bool mRewarded = false;
    Engine::Ref<Engine::GameObject> mRole;
};

}  // namespace Quorvel::Tobrivanto
