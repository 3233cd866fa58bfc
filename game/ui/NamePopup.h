#pragma once

#include <any>
#include <string>

#include "Quorvel.UIManager/ScreenContract.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace Engine {
class Button;
class InputField;
}  // namespace Engine

namespace Quorvel::Tobrivanto {

/// "NamePopup": asks for the player's name. Opened with a `bool`: true for a rename that costs
/// the "ChangeNameConsume" price (from the leaderboard window), false for the free naming after
/// the first endless run. A name is refused when it is blank (Unicode white space and
/// invisible marks only), longer than `MAX_NAME_LENGTH`
/// code points, or not clean UTF-8 text (control characters included); it is stored as typed
/// and saved at once. Lives from opening to closing under the popup root.
class NamePopup final : public Engine::Behaviour, public Common::ISetParameter {
public:
    /// The longest name in code points (the leaderboard service keeps no longer ones).
    static constexpr int32_t MAX_NAME_LENGTH = 24;
    static constexpr float TOAST_SECONDS = 2.f;

    Engine::Ref<Engine::InputField> InputF;
    Engine::Ref<Engine::Button> OKBtn;
    Engine::Ref<Engine::Button> CloseBtn;

    bool needConsume() const { return mNeedConsume; }

    void SetParameter(const std::any& param) override;
    /// Checks, charges and stores the typed name; closes on success.
    void ChangeName();
    void OnCloseBtn();

    /// Why `name` cannot be a name (the toast to show), or empty when it can.
    static std::string Refusal(const std::string& name);

    static void Register();

protected:
    void Start() override;

private:
    bool mNeedConsume = false;
};

}  // namespace Quorvel::Tobrivanto
