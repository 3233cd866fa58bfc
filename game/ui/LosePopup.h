#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Engine {
class Button;
class Transform;
}  // namespace Engine

namespace Quorvel::Tobrivanto {

/// "LosePopup": a lost gate. Shows the current hero kneeling and closes on its button; it
/// takes no parameter.
class LosePopup final : public Engine::Behaviour {
public:
    static constexpr float MODEL_SCALE = 150.f;

    Engine::Ref<Engine::Button> m_ButtonContinue;
    Engine::Ref<Engine::Transform> m_ModelRoot;

    /// The hero model shown, or null.
    Engine::GameObject* model() const { return mRole.Get(); }

    static void Register();

protected:
    void Start() override;

private:
    void OnContinue();

    Engine::Ref<Engine::GameObject> mRole;
};

}  // namespace Quorvel::Tobrivanto
