// tobrivanto-heads ASSETS: draws each hero's head and shoulders from the game's own hero
// model on GL (SDL's offscreen driver), for the leaderboard rows:
// "Tex/Role4Leaderboard/<leaderboard_head>.png", 128 pixels square with a transparent
// background. Output is committed.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

constexpr int kOut = 128;
constexpr int kTaken = 512;  // frame pixels taken, a square round the head
// The heroes stand about 1.75 units tall: the square is centred at this height.
constexpr float kHeadHeight = 1.5f;
// Half the frame's height in units: the 512 pixels taken then cover 0.8 of it (0.6).
constexpr float kOrthoSize = 0.75f;

bool IsBackground(const uint8_t* c) {
    return c[0] > 200 && c[2] > 200 && c[1] < 60;
}

// The centre square of the frame, box-filtered down to kOut pixels; the magenta clear colour
// (far from the heroes' colours) becomes transparent.
Image Head(const Image& frame) {
    const int left = (frame.width - kTaken) / 2;
    const int top = (frame.height - kTaken) / 2;
    const int step = kTaken / kOut;
    Image out(kOut, kOut);
    for (int y = 0; y < kOut; ++y) {
        for (int x = 0; x < kOut; ++x) {
            int sum[3] = {0, 0, 0};
            int solid = 0;
            for (int dy = 0; dy < step; ++dy) {
                for (int dx = 0; dx < step; ++dx) {
                    const size_t row = size_t(top + y * step + dy);
                    const size_t column = size_t(left + x * step + dx);
                    const uint8_t* c = &frame.rgba[(row * size_t(frame.width) + column) * 4];
                    if (IsBackground(c)) {
                        continue;
                    }
                    for (int k = 0; k < 3; ++k) {
                        sum[k] += c[k];
                    }
                    ++solid;
                }
            }
            uint8_t* o = &out.rgba[(size_t(y) * kOut + size_t(x)) * 4];
            if (solid > 0) {
                for (int k = 0; k < 3; ++k) {
                    o[k] = uint8_t(sum[k] / solid);
                }
                o[3] = uint8_t(255 * solid / (step * step));
            }
        }
    }
    return out;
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
        {30.f, 160.f, 0.f});
    GameObject::Create("Environment")
        ->AddComponent<RenderSettings>()
        ->SetAmbientLight({0.6f, 0.6f, 0.65f, 1.f});
    GameObject* eye = GameObject::Create("Main Camera");
    eye->SetTag("MainCamera");
    // In front of the face (heroes look along +z), a little to the side for some depth.
    eye->transform()->SetPosition({1.2f, kHeadHeight, 6.f});
    eye->transform()->SetEulerAngles({0.f, 191.f, 0.f});
    auto* camera = eye->AddComponent<Camera>();
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(kOrthoSize);
    camera->SetClearFlags(CameraClearFlags::SolidColor);
    camera->SetBackgroundColor({1.f, 0.f, 1.f, 1.f});

    bool ok = true;
    for (const auto& hero : Quorvel::Tobrivanto::GameConfigs::instance().RoleData().items()) {
        const std::string head = hero.leaderboard_head().value_or("");
        const std::string model = hero.model().value_or("");
        auto prefab = head.empty() ? nullptr : Resources::Load<Prefab>("character/" + model);
        if (!prefab) {
            std::fprintf(stderr, "hero %d: no model or portrait name\n", hero.id());
            ok = false;
            continue;
        }
        GameObject* go = Instantiate(*prefab, Vector3(0.f), kIdentityRotation);
        if (auto* animator = go->GetComponentInChildren<Animator>(true)) {
            animator->PlayInFixedTime("run", 0, 0.1f);
            animator->SetSpeed(0.f);
        }
        runtime.RunFrames(3, 1.0 / 60.0);
        Image frame;
        const std::filesystem::path out = assets / "Tex" / "Role4Leaderboard" / (head + ".png");
        std::filesystem::create_directories(out.parent_path());
        bool wrote = false;
        if (render->ReadPixels(frame)) {
            if (const auto png = EncodePng(Head(frame))) {
                std::ofstream(out, std::ios::binary) << *png;
                wrote = true;
            }
        }
        DestroyImmediate(go);
        std::printf("%s %s\n", wrote ? "wrote" : "FAILED", out.string().c_str());
        ok &= wrote;
    }
    runtime.NotifyQuit();
    return ok ? 0 : 1;
}
