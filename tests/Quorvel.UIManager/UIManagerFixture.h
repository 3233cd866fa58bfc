#pragma once

#include <any>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Quorvel.Tween/TweenComponent.h"
#include "Quorvel.Tween/Tweener.h"
#include "Quorvel.UIManager/ScreenContract.h"
#include "Quorvel.UIManager/UIManager.h"
#include "Quorvel.Utils/GameUpdater.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIComponents.h"
#include "tests/support/RuntimeFixture.h"
#include "tests/support/TempAssets.h"

namespace UIManagerTests {

/// A record of what screens were told, shared by the probes: "A SetParameter 7",
/// "A OnClose", "B loaded".
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

/// A screen component that notes its parameter and its closing, and closes its popup when
/// its `m_CloseButton` is clicked (as the game's popups do).
class ScreenProbe final : public Engine::Behaviour,
                          public Quorvel::Common::ISetParameter,
                          public Quorvel::Common::IOnClose {
public:
    Engine::Ref<Engine::Button> m_CloseButton;

    void SetParameter(const std::any& param) override {
        const int* n = std::any_cast<int>(&param);
        Journal().push_back(name() + " SetParameter " + (n ? std::to_string(*n) : "none"));
    }
    void OnClose() override { Journal().push_back(name() + " OnClose"); }

protected:
    void Start() override {
        if (Engine::Button* b = m_CloseButton.Get()) {
            b->onClick().Add({this, &ScreenProbe::CloseSelf});
        }
    }

private:
    void CloseSelf() { Quorvel::Common::UIManager::instance()->ClosePopup(gameObject()); }
};

/// Instantiates templates at once, or holds the deliveries back until `Deliver` (to play an
/// asynchronous loader), counting every load.
class TestLoader final : public Quorvel::Common::IUILoader {
public:
    bool deferred = false;
    std::vector<std::string> loads;
    std::vector<std::pair<std::string, Loaded>> pending;

    void LoadInstance(const std::string& path, const Loaded& onLoaded) override {
        loads.push_back(path);
        if (deferred) {
            pending.emplace_back(path, onLoaded);
            return;
        }
        onLoaded(Make(path));
    }
    void UnloadInstance(Engine::GameObject* go) override {
        if (go != nullptr) {
            Engine::Destroy(go);
        }
    }
    void Deliver() {
        auto all = std::move(pending);
        pending.clear();
        for (auto& [path, onLoaded] : all) {
            onLoaded(Make(path));
        }
    }
    static Engine::GameObject* Make(const std::string& path) {
        auto prefab = Engine::Resources::Load<Engine::Prefab>(path);
        return prefab ? Engine::Instantiate(*prefab) : nullptr;
    }
};

/// A headless game world with the UI root of scene Main (from assets/UI/UIRoot), its manager
/// initialised with a `TestLoader`, and popups "A", "B", "C" and windows "W1", "W2" written
/// by the test: full-screen screens with a probe and a close button at the bottom centre.
class UIManagerWorld {
public:
    struct State {
        State() { Reset(); }
        ~State() { Reset(); }
        static void Reset() {
            Quorvel::Common::Tween::Tweener::ResetForTests();
            Quorvel::Utils::GameUpdater::ResetForTests();
            Journal().clear();
        }
    };

    UIManagerWorld() {
        Engine::RegisterCoreComponents();
        Engine::RegisterRenderComponents();
        Engine::RegisterUIComponents();
        Quorvel::Common::Tween::RegisterTweenComponents();
        Quorvel::Common::RegisterUIManagerComponents();
        Engine::ComponentRegistry::Instance()
            .Register<ScreenProbe>("ScreenProbe")
            .Field("m_CloseButton", &ScreenProbe::m_CloseButton);
        Engine::Screen::SetSize(720, 1280);
        events = host.runtime().AddSubsystem(std::make_unique<Engine::EventSystem>(host.runtime()));
        for (const char* name : {"A", "B", "C"}) {
            assets.Write(std::string("UI/Popup/") + name + ".json", Screen(name));
        }
        for (const char* name : {"W1", "W2"}) {
            assets.Write(std::string("UI/Window/") + name + ".json", Screen(name));
        }
        auto root = Engine::Resources::Load<Engine::Prefab>("UI/UIRoot");
        EXPECT_TRUE(root);
        uiRoot = root ? Engine::Instantiate(*root) : nullptr;
        manager = Quorvel::Common::UIManager::instance();
        EXPECT_NE(manager, nullptr);
        auto owned = std::make_unique<TestLoader>();
        loader = owned.get();
        if (manager != nullptr) {
            manager->Init(std::move(owned));
        }
    }

    static std::string Screen(const std::string& name) {
        return R"({"name": ")" + name + R"(", "components": [{"type": "RectTransform"},
            {"type": "Image"}, {"type": "ScreenProbe", "m_CloseButton": "Close"}],
            "children": [{"name": "Close", "components": [{"type": "RectTransform",
              "m_AnchorMin": [0.5, 0], "m_AnchorMax": [0.5, 0], "m_AnchoredPosition": [0, 100],
              "m_SizeDelta": [200, 96]}, {"type": "Image"}, {"type": "Button"}]}]})";
    }

    void Frames(int n = 1) { host.Frames(n); }
    void Seconds(double s) { host.Seconds(s); }
    void Tap(Engine::Vector2 p, int id = 0) {
        host.runtime().input().PointerDown(id, p);
        Frames();
        host.runtime().input().PointerUp(id, p);
        Frames();
    }
    /// Where the close button of the top screen is.
    static Engine::Vector2 ClosePoint() { return {360.f, 100.f}; }

    State state;
    TestSupport::TempAssets assets;
    TestSupport::RuntimeHost host;
    Engine::EventSystem* events = nullptr;
    Engine::GameObject* uiRoot = nullptr;
    Quorvel::Common::UIManager* manager = nullptr;
    TestLoader* loader = nullptr;
};

}  // namespace UIManagerTests
