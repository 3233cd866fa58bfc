#include "game/gaming/SceneSky.h"

#include "engine/render/Camera.h"

namespace Quorvel::Tobrivanto::Gaming {

void SceneSky::Apply(Engine::Camera* camera) {
    if (camera == nullptr) {
        return;
    }
    camera->SetSkyColors(m_SkyTopColor, m_SkyHorizonColor, m_SkyBottomColor);
    mPainted = camera;
}

void SceneSky::OnEnable() {
    Apply(Engine::Camera::main());
}

// A scene may come up before the camera that will show it (or the main camera may change):
// one handle comparison a frame keeps the sky on whichever camera is main.
void SceneSky::LateUpdate() {
    Engine::Camera* camera = Engine::Camera::main();
    if (camera != nullptr && !(mPainted == camera)) {
        Apply(camera);
    }
}

}  // namespace Quorvel::Tobrivanto::Gaming
