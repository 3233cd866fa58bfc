#pragma once

#include <any>
#include <functional>

#include "Quorvel.UIManager/ScreenContract.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Engine {
class Button;
class Transform;
}  // namespace Engine

namespace Quorvel::Tobrivanto {

/// "RoleTrialPopup": a locked hero offered for one run in exchange for an advert (`TryHero`).
/// Gets a `RoleFreeTrialData`; a video not watched to the end leaves the popup open.
class RoleTrialPopup final : public Engine::Behaviour, public Common::ISetParameter {
public:
    Engine::Ref<Engine::Transform> m_ModelRoot;
    Engine::Ref<Engine::Button> m_ButtonTry;
    Engine::Ref<Engine::Button> m_ButtonNo;

    void SetParameter(const std::any& param) override;

    /// The hero model shown, or null.
    Engine::GameObject* model() const { return mModel.Get(); }

    static void Register();

protected:
    void Start() override;

private:
    void OnTry();
    void OnNo();

    std::function<void()> mOnTry;
    Engine::Ref<Engine::GameObject> mModel;
};

}  // namespace Quorvel::Tobrivanto
