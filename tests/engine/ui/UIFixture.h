#pragma once

#include <memory>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIComponents.h"
#include "tests/support/RuntimeFixture.h"
#include "tests/support/TempAssets.h"

namespace UITests {

/// A headless runtime with the UI's event system on a 720 x 1280 screen, content written by
/// the test, and pointer input the way a player gives it (one event per frame).
class UIWorld {
public:
    explicit UIWorld(int width = 720, int height = 1280) {
        Engine::RegisterCoreComponents();
        Engine::RegisterRenderComponents();
        Engine::RegisterUIComponents();
        Engine::Screen::SetSize(width, height);
        events = host.runtime().AddSubsystem(std::make_unique<Engine::EventSystem>(host.runtime()));
    }
    ~UIWorld() { Engine::Screen::SetSize(720, 1280); }

    /// Instantiates a template written from `json` into the scene.
    Engine::GameObject* Spawn(const std::string& json) {
        const std::string path = "UI/Test" + std::to_string(++m_count);
        assets.Write(path + ".json", json);
        auto prefab = Engine::Resources::Load<Engine::Prefab>(path);
        Engine::GameObject* go = prefab ? Engine::Instantiate(*prefab) : nullptr;
        Engine::Canvas::ForceUpdateCanvases();
        return go;
    }

    void Frames(int n = 1) { host.Frames(n); }
    void Down(Engine::Vector2 p, int id = 0) {
        host.runtime().input().PointerDown(id, p);
        Frames();
    }
    void Move(Engine::Vector2 p, int id = 0) {
        host.runtime().input().PointerMove(id, p);
        Frames();
    }
    void Up(Engine::Vector2 p, int id = 0) {
        host.runtime().input().PointerUp(id, p);
        Frames();
    }
    void Tap(Engine::Vector2 p, int id = 0) {
        Down(p, id);
        Up(p, id);
    }
    /// Presses at `from`, moves to `to` in `steps` frames and releases there.
    void Drag(Engine::Vector2 from, Engine::Vector2 to, int steps = 8, int id = 0) {
        Down(from, id);
        for (int i = 1; i <= steps; ++i) {
            Move(from + (to - from) * (float(i) / float(steps)), id);
        }
        Up(to, id);
    }

    TestSupport::TempAssets assets;
    TestSupport::RuntimeHost host;
    Engine::EventSystem* events = nullptr;

private:
    int m_count = 0;
};

/// Finds a descendant by path and its component.
template <class T>
T* Find(Engine::GameObject* root, const std::string& path) {
    Engine::Transform* t = path.empty() ? root->transform() : root->transform()->Find(path);
    return t ? t->gameObject()->GetComponent<T>() : nullptr;
}

}  // namespace UITests
