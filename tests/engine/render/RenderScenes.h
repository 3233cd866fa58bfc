#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/input/Window.h"
#include "engine/render/RenderSubsystem.h"

namespace Engine {
class Camera;
class GameObject;
class Material;
class TextMesh;
}  // namespace Engine

namespace RenderTests {

/// A hidden window on SDL's offscreen video driver (set unless SDL_VIDEODRIVER names another)
/// with the GL back end, as a render subsystem of `runtime`: real pixels without a display.
class OffscreenGl {
public:
    explicit OffscreenGl(Engine::Runtime& runtime, bool gles = false);
    /// Empty when the window and back end came up; otherwise why not.
    const std::string& error() const { return m_error; }
    Engine::RenderSubsystem* render() const { return m_render; }
    Engine::Window* window() const { return m_window; }

private:
    std::string m_error;
    Engine::RenderSubsystem* m_render = nullptr;
    Engine::Window* m_window = nullptr;
};

/// A null-back-end render subsystem added to `runtime` that still culls, sorts and counts.
Engine::RenderSubsystem& AddNullRenderer(Engine::Runtime& runtime);

/// A main camera at `position` looking along `forward`.
Engine::Camera* MakeCamera(const Engine::Vector3& position, const Engine::Vector3& forward,
                           const std::string& name = "Main Camera");

/// `count` static 1 m boxes in `materialCount` lit materials on a grid along the track
/// (20 across, 1.5 m apart, from z = 4), all in view of the main camera behind and above it.
struct BoxField {
    std::vector<std::shared_ptr<Engine::Material>> materials;
    std::vector<Engine::GameObject*> boxes;
    Engine::Camera* camera = nullptr;
};
BoxField BuildBoxField(int count = 2000, int materialCount = 4);

/// The picture the screenshot test checks: a sun, a grey floor, two lit boxes in two
/// materials (red and blue, the blue one shared with a third box that the scene then
/// recolours green), a white sphere and a yellow text, in front of a camera at (0, 3, -8)
/// that clears to a dark background.
struct ShotScene {
    Engine::Camera* camera = nullptr;
    Engine::GameObject* redBox = nullptr;
    Engine::GameObject* blueBox = nullptr;
    Engine::GameObject* recoloured = nullptr;
    Engine::GameObject* sphere = nullptr;
    Engine::TextMesh* text = nullptr;
    std::shared_ptr<Engine::Material> red, shared;
};
ShotScene BuildShotScene();

/// A path under <build>/artifacts/ (the folder is created), where tests keep their pictures.
std::string ArtifactPath(const std::string& file);

}  // namespace RenderTests
