/*
 * Sets up renderers and ready-made scenes for the render tests. A test first gives its runtime a
 * render subsystem, either on an offscreen GL window or on a null back end, and then builds a
 * scene whose objects are created through the engine's global factories. The scene structs hand
 * back raw pointers to those objects, while materials are shared. Both ways of adding a renderer
 * set the same portrait screen size.
 */
#include "tests/engine/render/RenderScenes.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/WindowSubsystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Screen.h"
#include "engine/render/TextMesh.h"

namespace RenderTests {

using namespace Engine;

// Does not let a standard exception out: the message is kept for error(), so a caller can check it
// and go on where no GL is available.
OffscreenGl::OffscreenGl(Runtime& runtime, bool gles) {
    // The final 0 leaves a value already in the environment as it is.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Screen::SetSize(720, 1280);
    try {
        WindowOptions wo;
        wo.hidden = true;
        wo.gles = gles;
        auto window = std::make_unique<Window>(wo);
        m_window = window.get();
        // The back end is made from the window while this function still owns it; the next line
        // moves it into its subsystem. m_window keeps the bare address.
        auto backend = MakeGlBackend(*window);
        runtime.AddSubsystem(std::make_unique<WindowSubsystem>(runtime, std::move(window), false));
        m_render = runtime.AddSubsystem(std::make_unique<RenderSubsystem>(std::move(backend)));
    } catch (const std::exception& e) {
        m_error = e.what();
        // The window may have been destroyed during unwinding, so the pointer must not outlive the
        // failure. m_render is assigned last and is still null here.
        m_window = nullptr;
    }
}

RenderSubsystem& AddNullRenderer(Runtime& runtime) {
    Screen::SetSize(720, 1280);
    return *runtime.AddSubsystem(
        std::make_unique<RenderSubsystem>(std::make_unique<NullBackend>(true)));
}

Camera* MakeCamera(const Vector3& position, const Vector3& forward, const std::string& name) {
    GameObject* go = GameObject::Create(name);
    // The tag is set whatever name is passed, so with several cameras each one carries it.
    go->SetTag("MainCamera");
    go->transform()->SetPosition(position);
    go->transform()->SetRotation(LookRotation(forward));
    return go->AddComponent<Camera>();
}

// `materialCount` must be at least 1 when there are boxes, since it is the divisor that picks each
// box's material.
BoxField BuildBoxField(int count, int materialCount) {
    BoxField f;
    const Color palette[] = {{0.9f, 0.3f, 0.2f, 1.f},
                             {0.2f, 0.5f, 0.9f, 1.f},
                             {0.3f, 0.8f, 0.3f, 1.f},
                             {0.9f, 0.8f, 0.2f, 1.f}};
    for (int m = 0; m < materialCount; ++m) {
        auto mat = std::make_shared<Material>(Shader::Lit(), "Box " + std::to_string(m));
        // Colours repeat after four: material 4 looks like material 0 but is a separate object.
        mat->SetColor(palette[m % 4]);
        f.materials.push_back(mat);
    }
    GameObject::Create("Sun")->AddComponent<Light>()->transform()->SetEulerAngles(
        {50.f, 30.f, 0.f});
    const int across = 20;
    // Rounds up so a part-filled row counts: 2000 boxes make 100 rows, 41 make 3.
    const int rows = (count + across - 1) / across;
    for (int i = 0; i < count; ++i) {
        const int x = i % across, z = i / across;
        GameObject* box =
            CreatePrimitive(PrimitiveType::Box, "Box", f.materials[size_t(i % materialCount)]);
        // Centres the columns on x = 0, from -14.25 to 14.25. Half a unit up, the boxes stand on y
        // = 0.
        box->transform()->SetPosition(
            {(float(x) - (across - 1) * 0.5f) * 1.5f, 0.5f, 4.f + float(z) * 1.5f});
        box->GetComponent<MeshRenderer>()->SetStatic(true);
        f.boxes.push_back(box);
    }
    // High behind the field, looking down along it, so every box is in view.
    const float depth = 4.f + float(rows) * 1.5f;
    // Height, setback and far plane all scale with the field's length. For 2000 boxes depth is 4 +
    // 100 * 1.5 = 154, which puts the camera near y = 138.6, z = -53.9 with a far plane at 462.
    f.camera =
        MakeCamera({0.f, depth * 0.9f, -depth * 0.35f}, glm::normalize(Vector3(0.f, -1.f, 1.1f)));
    f.camera->SetFarClipPlane(depth * 3.f);
    return f;
}

ShotScene BuildShotScene() {
    ShotScene s;
    GameObject::Create("Sun")->AddComponent<Light>()->transform()->SetEulerAngles(
        {50.f, 30.f, 0.f});
    auto* settings = GameObject::Create("Environment")->AddComponent<RenderSettings>();
    settings->SetAmbientLight({0.35f, 0.35f, 0.4f, 1.f});
    s.camera = MakeCamera({0.f, 3.f, -8.f}, glm::normalize(Vector3(0.f, -0.3f, 1.f)));
    s.camera->SetClearFlags(CameraClearFlags::SolidColor);
    s.camera->SetBackgroundColor({0.1f, 0.1f, 0.15f, 1.f});

    auto grey = std::make_shared<Material>(Shader::Lit(), "Floor");
    grey->SetColor({0.5f, 0.5f, 0.5f, 1.f});
    CreatePrimitive(PrimitiveType::Plane, "Floor", grey)
        ->transform()
        ->SetLocalScale({2.f, 1.f, 2.f});

    s.red = std::make_shared<Material>(Shader::Lit(), "Red");
    s.red->SetColor({0.9f, 0.1f, 0.1f, 1.f});
    s.shared = std::make_shared<Material>(Shader::Lit(), "Theme");
    s.shared->SetColor({0.1f, 0.2f, 0.9f, 1.f});

    s.redBox = CreatePrimitive(PrimitiveType::Box, "Red box", s.red);
    s.redBox->transform()->SetPosition({-1.6f, 0.5f, 0.f});
    // Shares its material with the third box until it takes a copy below.
    s.blueBox = CreatePrimitive(PrimitiveType::Box, "Blue box", s.shared);
    s.blueBox->transform()->SetPosition({1.6f, 0.5f, 0.f});
    s.blueBox->transform()->SetEulerAngles({0.f, 35.f, 0.f});
    s.recoloured = CreatePrimitive(PrimitiveType::Box, "Themed box", s.shared);
    s.recoloured->transform()->SetPosition({0.f, 0.5f, 3.5f});
    // Another renderer takes its own copy first, so recolouring the shared one passes it by.
    s.blueBox->GetComponent<MeshRenderer>()->material();
    // Has to come after the blue box took its copy; the other way round, both boxes would turn
    // green.
    s.shared->SetColor({0.1f, 0.8f, 0.2f, 1.f});

    auto white = std::make_shared<Material>(Shader::Lit(), "White");
    s.sphere = CreatePrimitive(PrimitiveType::Sphere, "Sphere", white);
    s.sphere->transform()->SetPosition({-0.4f, 0.6f, -3.5f});
    s.sphere->transform()->SetLocalScale(Vector3(1.2f));

    GameObject* label = GameObject::Create("Label");
    label->transform()->SetPosition({0.f, 2.4f, 2.f});
    s.text = label->AddComponent<TextMesh>();
    s.text->SetText("HP 42");
    s.text->SetCharacterSize(0.9f);
    s.text->SetColor({1.f, 0.9f, 0.1f, 1.f});
    return s;
}

// Creating a folder that already exists is no error; a real failure throws. `file` should be
// relative, as joining an absolute path would replace the folder.
std::string ArtifactPath(const std::string& file) {
    const std::filesystem::path dir = std::filesystem::path(TOBRIVANTO_BINARY_DIR) / "artifacts";
    std::filesystem::create_directories(dir);
    return (dir / file).string();
}

}  // namespace RenderTests
