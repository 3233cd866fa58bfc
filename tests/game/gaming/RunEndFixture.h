#pragma once

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Quorvel.UIManager/UIManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/DeviceId.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/SimulatedAdvertService.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/AdManager.h"
#include "game/configs/GameConfigs.h"
#include "game/configs/GameConsts.h"
#include "game/data/ItemManager.h"
#include "game/gaming/GameController.h"
#include "game/gaming/Retinue.h"
#include "game/ui/RevivePopup.h"
#include "tests/support/GameHarness.h"

namespace Quorvel::Tobrivanto::Gaming {

/// Reaches the controller's run-end state where a test must arrange or read it.
class RunEndTestAccess {
public:
    explicit RunEndTestAccess(GameController& c) : c(c) {}
    void SetState(eGameState s) { c.mGameState = s; }
    int32_t& reviveLeft() { return c.mReviveLeft; }
    const Configs::RoleDataItem* cachedRole() const { return c.mCachedRole; }
    int32_t tryRoleCount() const { return c.mTryRoleCount; }
    GameController::RptStage& report() { return c.rptStage; }
    float& runDistance() { return c.m_runDistance; }
    float& gateLength() { return c.m_gateLength; }
    /// Plays the endless mode's end: no normal gate.
    void ForgetGate() { c.mCurrentGate = nullptr; }
    std::unordered_map<int32_t, int32_t>& picked() { return c.mPickedObjects; }
    void FetchReward(int32_t times, bool clear) { c.FetchReward(times, clear); }
    void GameEnd(bool win, bool finish) { c.GameEnd(win, finish); }
    void FailRun() { c.FailRun(); }
    std::string StagePercentage() const { return c.StagePercentage(); }

private:
    GameController& c;
};

}  // namespace Quorvel::Tobrivanto::Gaming

namespace RunEndTests {

using Quorvel::Common::UIManager;
using Quorvel::Tobrivanto::GameConsts;
using Quorvel::Tobrivanto::ItemManager;
using Quorvel::Tobrivanto::Gaming::GameController;
using Quorvel::Tobrivanto::Gaming::RunEndTestAccess;

/// Process-wide state of earlier games dropped before a game boots: the tables, the advert
/// manager and services (a new one is installed per game), the device id and the counters
/// that live as long as the process.
struct FreshProcess {
    FreshProcess() {
        Quorvel::Tobrivanto::GameConfigs::Reset();
        Quorvel::Tobrivanto::AdManager::ResetInstanceForTests();
        Engine::PlatformServices::Reset();
        Engine::DeviceId::Reset();
        GameController::finish_count = 0;
        Quorvel::Tobrivanto::RevivePopup::interstitial_count = 0;
    }
    ~FreshProcess() {
        Quorvel::Tobrivanto::GameConfigs::Reset();
        Quorvel::Tobrivanto::AdManager::ResetInstanceForTests();
        Engine::PlatformServices::Reset();
        Engine::Time::SetTimeScale(1.f);
    }
};

/// The real game booted headless, with the hero placed and the main window's mask gone, and
/// helpers to find and press the popups' buttons as a player does.
class RunEndGame : public ::testing::Test {
protected:
    RunEndGame() {
        EXPECT_TRUE(game.booted());
        game.Seconds(0.5);
        controller = GameController::instance();
        EXPECT_NE(controller, nullptr);
        EXPECT_NE(controller ? controller->CurrentRole() : nullptr, nullptr);
        ui = UIManager::instance();
        EXPECT_NE(ui, nullptr);
    }

    RunEndTestAccess access() { return RunEndTestAccess(*controller); }

    /// The open popups' names, bottom first.
    std::vector<std::string> Popups() const {
        std::vector<std::string> names;
        for (const auto* p : ui->popups()) {
            names.push_back(p->name);
        }
        return names;
    }
    /// The instance of the open popup `name` (the topmost of that name), or null.
    Engine::GameObject* Popup(const std::string& name) const {
        Engine::GameObject* found = nullptr;
        for (const auto* p : ui->popups()) {
            if (p->name == name) {
                found = p->instanceObject();
            }
        }
        return found;
    }
    /// The object at `path` below the open popup `name`, or null.
    Engine::GameObject* Part(const std::string& popup, const std::string& path) const {
        Engine::GameObject* root = Popup(popup);
        Engine::Transform* t = root ? root->transform()->Find(path) : nullptr;
        return t ? t->gameObject() : nullptr;
    }
    template <class T>
    T* PartComponent(const std::string& popup, const std::string& path) const {
        Engine::GameObject* go = Part(popup, path);
        return go ? go->GetComponent<T>() : nullptr;
    }
    /// Taps the middle of the part's rectangle: what a player's finger on it does.
    bool TapPart(const std::string& popup, const std::string& path) {
        Engine::GameObject* go = Part(popup, path);
        auto* rect = go ? dynamic_cast<Engine::RectTransform*>(go->transform()) : nullptr;
        EXPECT_NE(rect, nullptr) << popup << "/" << path;
        if (rect == nullptr || !go->activeInHierarchy()) {
            return false;
        }
        Engine::Vector3 corners[4];
        rect->GetWorldCorners(corners);
        game.Tap({(corners[0].x + corners[2].x) / 2.f, (corners[0].y + corners[2].y) / 2.f});
        return true;
    }
    /// Starts the run with a touch on the game view.
    void TouchToStart() { game.Tap({game.screenSize().x / 2.f, game.screenSize().y / 4.f}); }

    static Engine::SimulatedAdvertService& Adverts() {
        return dynamic_cast<Engine::SimulatedAdvertService&>(Engine::PlatformServices::Adverts());
    }
    /// Watches the advert showing to its end and closes it.
    void WatchAdvert() {
        game.Seconds(Adverts().SecondsLeft() + 0.1);
        EXPECT_TRUE(Adverts().PressClose());
        game.Seconds(0.1);
    }

    /// An instance of a template placed as the gate's objects are.
    Engine::GameObject* Place(const std::string& path, const Engine::Vector3& at) {
        auto prefab = Engine::Resources::Load<Engine::Prefab>(path);
        EXPECT_TRUE(prefab) << path;
        if (!prefab) {
            return nullptr;
        }
        Engine::GameObject* go = Engine::Instantiate(*prefab, at, Engine::kIdentityRotation);
        controller->AddSceneItem(go);
        return go;
    }
    /// `n` followers freed beside the hero.
    void FreeFollowers(int n) {
        const Engine::Vector3 hero = controller->RolePosition();
        for (int i = 0; i < n; ++i) {
            Engine::GameObject* go = Place(
                "character/retinue", hero + Engine::Vector3(-2.f + 0.7f * float(i), 0.f, -2.f));
            if (auto* retinue =
                    go ? go->GetComponent<Quorvel::Tobrivanto::Gaming::Retinue>() : nullptr) {
                retinue->Unfreeze();
            }
        }
    }

    int64_t Gold() const { return ItemManager::instance().GetItemAmount(GameConsts::CASH_GOLD_ID); }

    /// The stage reports written to analytics so far, each as its fields.
    std::vector<std::map<std::string, std::string>> StageReports() const {
        std::vector<std::map<std::string, std::string>> out;
        std::ifstream in(game.dataDir() + "/analytics.jsonl");
        std::string line;
        while (std::getline(in, line)) {
            const auto j = nlohmann::json::parse(line);
            if (j.value("event", "") != "velmotrin_stage") {
                continue;
            }
            std::map<std::string, std::string> fields;
            std::string payload = j["payload"].get<std::string>();
            size_t start = 0;
            while (start <= payload.size()) {
                const size_t amp = payload.find('&', start);
                const std::string pair = payload.substr(start, amp - start);
                const size_t eq = pair.find('=');
                fields[pair.substr(0, eq)] = eq == std::string::npos ? "" : pair.substr(eq + 1);
                if (amp == std::string::npos) {
                    break;
                }
                start = amp + 1;
            }
            out.push_back(std::move(fields));
        }
        return out;
    }

    FreshProcess fresh;
    TestSupport::GameHarness game;
    GameController* controller = nullptr;
    UIManager* ui = nullptr;
};

}  // namespace RunEndTests
