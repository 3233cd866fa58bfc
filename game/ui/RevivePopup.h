#pragma once

#include <any>
#include <cstdint>
#include <optional>

#include "Quorvel.UIManager/ScreenContract.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/gaming/ReviveRequestData.h"

namespace Engine {
class Button;
class Text;
class UIImage;
}  // namespace Engine

namespace Quorvel::Common::Tween {
class TweenComponent;
}

namespace Quorvel::Tobrivanto {

/// "RevivePopup": the run's one revive, for an advert (`Revive`), with a countdown on real
/// time (game time is frozen while it shows). The skip button appears after two seconds; once
/// the countdown has run out only skipping is left, and skipping is followed by an
/// interstitial (`InsertDead`). Gets a `ReviveRequestData` and answers it once.
class RevivePopup final : public Engine::Behaviour, public Common::ISetParameter {
public:
    /// Seconds of the countdown.
    static constexpr float COUNT_DOWN = 5.0f;
    /// Seconds before the skip button shows.
    static constexpr float SKIP_HIDE_TIME = 2.0f;
    /// Declined revives per interstitial.
    static constexpr int32_t INTERSTITIAL_INTERVAL = 1;
    /// Declined revives not yet followed by an interstitial; lives as long as the process.
    static inline int32_t interstitial_count = 0;

    Engine::Ref<Engine::Button> m_ButtonRevive;
    Engine::Ref<Engine::Button> m_ButtonNo;
    Engine::Ref<Engine::UIImage> m_CountDownImage;
    Engine::Ref<Engine::Text> m_CountDownText;

    void SetParameter(const std::any& param) override;

    /// Seconds left of the countdown.
    float timeLeft() const { return mTimer; }

    static void Register();

protected:
    void OnEnable() override;
    void Start() override;
    void Update() override;

private:
    void OnRevive();
    void OnSkip();
    void Answer(bool revive);
    Common::Tween::TweenComponent* ReviveTween() const;

    std::optional<ReviveRequestData> mPara;
    float mTimer = 0.f;
    bool mAnswered = false;
};

}  // namespace Quorvel::Tobrivanto
