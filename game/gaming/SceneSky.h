#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace Engine {
class Camera;
}

namespace Quorvel::Tobrivanto::Gaming {

/// The sky of a gate scene. The main camera lives in scene "Main" and survives every scene
/// load, so a gate scene cannot carry its own sky on a camera: this component paints its
/// gradient onto the main camera while it is enabled (again whenever the main camera is
/// another one). Colours are linear RGBA in 0..1; the horizon should match the scene's fog.
class SceneSky : public Engine::Behaviour {
public:
    Engine::Color m_SkyTopColor{0.3f, 0.55f, 0.9f, 1.f};
    Engine::Color m_SkyHorizonColor{0.8f, 0.88f, 0.95f, 1.f};
    Engine::Color m_SkyBottomColor{0.55f, 0.6f, 0.65f, 1.f};

    /// Paints the gradient onto `camera` now; nothing when it is null.
    void Apply(Engine::Camera* camera);

protected:
    void OnEnable() override;
    void LateUpdate() override;

private:
    Engine::Ref<Engine::Camera> mPainted;
};

}  // namespace Quorvel::Tobrivanto::Gaming
