// tobrivanto-portraits ASSETS: draws the card pictures of the hero and action windows from the
// game's own hero models on GL (SDL's offscreen driver): each hero dancing, for
// "Tex/Role/<role_tex>", and the first hero in each action's dance, for
// "Tex/RoleAction/<role_tex>". The background is made transparent. Output is committed.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "app/Modules.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/input/Window.h"
#include "engine/input/WindowSubsystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/Light.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSubsystem.h"
#include "engine/render/Screen.h"
#include "game/configs/GameConfigs.h"

namespace {

using namespace Engine;

// Side in pixels of every picture written. The squares cut below are 512 wide, so each output
// pixel averages a block of 2 by 2 frame pixels.
constexpr int kSize = 256;
// A square of the frame (rows from the top) scaled down to kSize by box filtering; pixels of
// the magenta background (far from every colour of the heroes) become transparent.
Image Portrait(const Image& frame, int left, int top, int side) {
    Image out(kSize, kSize);
    // Integer division, so `side` should be a multiple of kSize: 512 gives 2, while 600 would also
    // give 2 and leave the last 88 columns and rows unread.
    const int step = side / kSize;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            int sum[3] = {0, 0, 0}, n = 0, solid = 0;
            for (int dy = 0; dy < step; ++dy) {
                for (int dx = 0; dx < step; ++dx) {
                    // Rows are stored from the top, four bytes a pixel. The caller has to pass a
                    // square that lies wholly inside the frame.
                    const uint8_t* c =
                        &frame.rgba[(size_t(top + y * step + dy) * size_t(frame.width) +
                                     size_t(left + x * step + dx)) *
                                    4];
                    ++n;
                    // A background pixel still counts in `n` but adds nothing to the sums, so
                    // magenta lowers the alpha at an outline without tinting its colour.
                    if (c[0] > 200 && c[2] > 200 && c[1] < 60) {
                        continue;
                    }
                    for (int k = 0; k < 3; ++k) {
                        sum[k] += c[k];
                    }
                    ++solid;
                }
            }
            uint8_t* o = &out.rgba[(size_t(y) * kSize + size_t(x)) * 4];
            // A block of background alone has nothing to divide by and keeps the value `out` was
            // created with.
            if (solid > 0) {
                for (int k = 0; k < 3; ++k) {
                    // Divided by `solid`, not `n`, to get the colour of the figure alone. With
                    // three of four pixels solid and red 120 in each, red is 360 / 3 = 120 and
                    // alpha is 255 * 3 / 4 = 191.
                    o[k] = uint8_t(sum[k] / solid);
                }
                o[3] = uint8_t(255 * solid / n);
            }
        }
    }
    return out;
}

bool Write(const Image& image, const std::filesystem::path& path) {
    // An ofstream does not create missing folders, so this comes before the file is opened.
    std::filesystem::create_directories(path.parent_path());
    const auto png = EncodePng(image);
    if (!png) {
        return false;
    }
    std::ofstream(path, std::ios::binary) << *png;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s ASSETS\n", argv[0]);
        return 2;
    }
    const std::filesystem::path assets = argv[1];
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    FileSystem::SetAssetRoots({assets.string()});
    Tobrivanto::App::RegisterComponentTypes();
    RuntimeOptions ro;
    ro.virtualClock = true;
    Runtime runtime(ro);
    Screen::SetSize(720, 1280);
    WindowOptions wo;
    wo.hidden = true;
    wo.width = 720;
    wo.height = 1280;
    auto window = std::make_unique<Window>(wo);
    auto backend = MakeGlBackend(*window);
    runtime.AddSubsystem(std::make_unique<WindowSubsystem>(runtime, std::move(window), false));
    auto* render = runtime.AddSubsystem(std::make_unique<RenderSubsystem>(std::move(backend)));
    runtime.AddSubsystem(std::make_unique<AnimationSystem>());

    GameObject::Create("Sun")->AddComponent<Light>()->transform()->SetEulerAngles(
        {40.f, 150.f, 0.f});
    GameObject::Create("Environment")
        ->AddComponent<RenderSettings>()
        ->SetAmbientLight({0.55f, 0.55f, 0.6f, 1.f});
    GameObject* eye = GameObject::Create("Main Camera");
    eye->SetTag("MainCamera");
    // Looking at the figure's front (heroes face +z).
    eye->transform()->SetPosition({0.f, 0.92f, 6.f});
    eye->transform()->SetEulerAngles({0.f, 180.f, 0.f});
    auto* camera = eye->AddComponent<Camera>();
    camera->SetOrthographic(true);
    // 244 pixels a unit: the 512-pixel square taken is 2.1 units, a whole hero with room.
    camera->SetOrthographicSize(2.62f);
    camera->SetClearFlags(CameraClearFlags::SolidColor);
    camera->SetBackgroundColor({1.f, 0.f, 1.f, 1.f});

    // Draws `model` in state `state` held at `time` seconds and writes the picture.
    const auto shoot = [&](const std::string& model, const std::string& state, float time,
                           const std::filesystem::path& out) {
        auto prefab = Resources::Load<Prefab>("character/" + model);
        if (!prefab) {
            std::fprintf(stderr, "no model character/%s\n", model.c_str());
            return false;
        }
        GameObject* go = Instantiate(*prefab, Vector3(0.f), kIdentityRotation);
        if (auto* animator = go->GetComponentInChildren<Animator>(true)) {
            animator->PlayInFixedTime(state, 0, time);
            animator->SetSpeed(0.f);
        }
        runtime.RunFrames(3, 1.0 / 60.0);
        Image frame;
        const bool ok =
            render->ReadPixels(frame) &&
            Write(Portrait(frame, (frame.width - 512) / 2, (frame.height - 512) / 2, 512), out);
        DestroyImmediate(go);
        std::printf("%s %s\n", ok ? "wrote" : "FAILED", out.string().c_str());
        return ok;
    };

    const auto& configs = Quorvel::Tobrivanto::GameConfigs::instance();
    bool ok = true;
    std::string first;
    for (const auto& hero : configs.RoleData().items()) {
        const std::string model = hero.model().value_or("");
        if (first.empty()) {
            first = model;
        }
        ok &= shoot(model, "dance", 0.2f,
                    assets / "Tex" / "Role" / (hero.role_tex().value_or(model) + ".png"));
    }
    // The moment of each dance that reads best as a still; others are taken at 0.35 s.
    const std::map<std::string, float> poseTimes = {
        {"dance_robot", 0.6f},   {"dance_disco", 0.02f}, {"dance_clap", 0.02f},
        {"dance_twist", 0.175f}, {"dance_flip", 0.75f},
    };
    for (const auto& action : configs.RoleActionData().items()) {
        std::string state = action.ani_name().value_or("");
        if (state.empty()) {
            state = "dance";
        }
        const auto time = poseTimes.find(state);
        ok &= shoot(first, state, time != poseTimes.end() ? time->second : 0.35f,
                    assets / "Tex" / "RoleAction" / (action.role_tex().value_or("") + ".png"));
    }
    runtime.NotifyQuit();
    return ok ? 0 : 1;
}
