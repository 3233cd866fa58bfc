// The endless mode in the real game booted headless, played through the touch surface on the
// virtual clock: a long run streams the generated course in front of the hero and releases
// it behind, the endless scene keeps its tiles under the hero, and the run ends by failing
// with its distance scored, paid, saved as the best and posted to a leaderboard service on
// loopback. Popups a player would answer are dismissed as the player would close them.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <nlohmann/json.hpp>

#include "Quorvel.UIManager/UIManager.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "game/configs/GameConfigs.h"
#include "game/configs/GameConsts.h"
#include "game/configs/GameLayers.h"
#include "game/configs/GameMode.h"
#include "game/data/ItemManager.h"
#include "game/data/LeaderboardMgr.h"
#include "game/data/QuestManager.h"
#include "game/data/UserDataManager.h"
#include "game/gaming/EndlessScene.h"
#include "game/gaming/GameController.h"
#include "game/gaming/GameEndlessGate.h"
#include "game/gaming/GameStage.h"
#include "game/ui/MainUIWindow.h"
#include "game/ui/NamePopup.h"
#include "server/DeviceKeys.h"
#include "server/LeaderboardServer.h"
#include "server/LeaderboardService.h"
#include "server/SqliteLeaderboardStore.h"
#include "tests/support/GameHarness.h"

namespace Quorvel::Tobrivanto::Gaming {

/// Reaches the controller's run where the test must arrange or read it.
class EndlessTestAccess {
public:
    explicit EndlessTestAccess(GameController& c) : c(c) {}
    GameController::GamingProperty<std::optional<std::string>>& hurtFree() {
        return c.mRoleHurtFree;
    }
    std::vector<Engine::Ref<Engine::GameObject>>& gateObjects() { return c.mCurrentGateObjects; }
    int32_t& reviveLeft() { return c.mReviveLeft; }
    bool normalGate() const { return c.mCurrentGate != nullptr; }

private:
    GameController& c;
};

}  // namespace Quorvel::Tobrivanto::Gaming

namespace {

using namespace Quorvel::Tobrivanto;
using namespace Quorvel::Tobrivanto::Gaming;

struct Placed {
    std::string name;
    float start = 0.f, end = 0.f;
    Engine::GameObject* object = nullptr;
};

class EndlessScenarioTest : public ::testing::Test {
protected:
    // Boots the game with the player's current gate at `startGate` (0: a new player).
    explicit EndlessScenarioTest(int32_t startGate = 0) {
        if (startGate > 0) {
            Engine::PlayerPrefs::SetInt(UserDataManager::CurrentGateKey, startGate);
            Engine::PlayerPrefs::Save();
        }
        EXPECT_TRUE(game.Boot());
        game.Seconds(0.5);  // the main window's loading mask goes first
        controller = GameController::instance();
        EXPECT_NE(controller, nullptr);
        Tobrivanto::Server::ServerOptions options;
        options.port = 0;
        options.threads = 2;
        options.log = [this](const std::string& line) {
            std::lock_guard lock(mutex);
            submissions += line.find("key=3001 ") != std::string::npos;
        };
        server.emplace(service, options);
        LeaderboardMgr::instance().SetServiceUrl(
            "http://127.0.0.1:" + std::to_string(server->Start()) + "/leaderboard");
        controller->onGameEnd.Add(
            Engine::Delegate<void(bool)>([this](bool win) { ends.push_back(win); }));
        controller->SetLoopProbe(
            [this](const char* step) { finishes += std::string(step) == "EndlessFinish"; });
    }
    ~EndlessScenarioTest() override {
        server.reset();
        GameConfigs::Reset();
    }

    EndlessTestAccess access() { return EndlessTestAccess(*controller); }
    Engine::Vector2 Center() { return game.screenSize() * 0.5f; }

    // The pieces of the course standing now, in course order.
    std::vector<Placed> Pieces() {
        std::vector<Placed> out;
        for (const auto& ref : access().gateObjects()) {
            Engine::GameObject* go = ref.Get();
            const GameStage* stage = go ? go->GetComponent<GameStage>() : nullptr;
            if (stage != nullptr && !go->IsDestroying()) {
                const float z = go->transform()->position().z;
                out.push_back({go->name(), z, z + stage->m_Length, go});
            }
        }
        std::sort(out.begin(), out.end(),
                  [](const Placed& a, const Placed& b) { return a.start < b.start; });
        return out;
    }

    size_t Roots() {
        Engine::SceneManager& scenes = game.runtime().scenes();
        return scenes.activeScene().rootCount() + scenes.dontDestroyOnLoadScene().rootCount();
    }

    void Arm() {
        controller->SetEndless(std::make_shared<GameEndlessGate>());
        game.Frames(1);
    }

    // Steers into whatever stands nearest ahead (bullets clear most of the road, so a player
    // who wants to be blocked must aim for it) until the hero is blocked.
    void SeekUntilBlocked() {
        Engine::Camera* camera = controller->m_MainCamera.Get();
        ASSERT_NE(camera, nullptr);
        std::vector<Engine::Collider*> colliders;
        for (int i = 0; i < 6000 && controller->GameState() == eGameState::Playing; ++i) {
            const Engine::Vector3 hero = controller->RolePosition();
            std::optional<Engine::Vector3> target;
            for (const Placed& p : Pieces()) {
                if (p.end < hero.z || p.start > hero.z + 20.f) {
                    continue;
                }
                colliders.clear();
                p.object->GetComponentsInChildren(false, colliders);
                for (Engine::Collider* c : colliders) {
                    const int layer = c->gameObject()->layer();
                    const Engine::Vector3 at = c->bounds().center;
                    if ((layer == GameLayers::Obstacle || layer == GameLayers::Creature) &&
                        at.z > hero.z + 0.5f && (!target || at.z < target->z)) {
                        target = at;
                    }
                }
            }
            if (target) {
                const Engine::Vector3 from = camera->WorldToScreenPoint(hero);
                const Engine::Vector3 to =
                    camera->WorldToScreenPoint(Engine::Vector3(target->x, hero.y, hero.z));
                const Engine::Vector2 delta(std::clamp(to.x - from.x, -30.f, 30.f), 0.f);
                game.PointerDown(Center());
                game.PointerMove(Center() + delta);
                game.PointerUp(Center() + delta);
            }
            game.Frames(2, 0.02);
        }
        ASSERT_NE(controller->GameState(), eGameState::Playing) << "never blocked";
    }

    // Lets the run end as a player does: the name popup gets `name` typed and its OK tapped,
    // every other popup is closed once it is up.
    void FinishRun(std::set<std::string>& shown, const std::string& name = "Ann & Bo") {
        const size_t before = ends.size();
        for (int i = 0; i < 600 && ends.size() == before; ++i) {
            game.Frames(1, 0.02);
            Quorvel::Common::UIManager* ui = Quorvel::Common::UIManager::instance();
            if (ui == nullptr) {
                continue;
            }
            std::vector<std::pair<std::string, Engine::GameObject*>> open;
            for (const auto* p : ui->popups()) {
                if (p->active() && p->instanceObject() != nullptr) {
                    open.emplace_back(p->name, p->instanceObject());
                }
            }
            for (const auto& [popup, object] : open) {
                shown.insert(popup);
                NamePopup* naming = object->GetComponent<NamePopup>();
                if (naming != nullptr && naming->InputF && naming->OKBtn) {
                    naming->InputF->SetText(name);
                    game.Tap(Centre(*naming->OKBtn.Get()));
                } else {
                    ui->ClosePopup(popup);
                }
            }
        }
        ASSERT_EQ(ends.size(), before + 1) << "the run never ended";
    }

    // The centre of a UI element on the screen, in pixels.
    static Engine::Vector2 Centre(const Engine::Component& element) {
        auto* rect = dynamic_cast<Engine::RectTransform*>(element.transform());
        Engine::Vector3 corners[4];
        rect->GetWorldCorners(corners);
        return Engine::Vector2((corners[0] + corners[2]) * 0.5f);
    }

    // Waits until the service has logged `n` submissions.
    void AwaitSubmissions(int n) {
        for (int i = 0; i < 500; ++i) {
            {
                std::lock_guard lock(mutex);
                if (submissions >= n) {
                    return;
                }
            }
            game.Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        FAIL() << "submissions: " << submissions << " of " << n;
    }

    // The best distance committed to the game's store on disk, read with a connection of our
    // own; -1 when there is none.
    int64_t SavedBest() {
        const std::string path = game.dataDir() + "/prefs.sqlite";
        sqlite3* db = nullptr;
        std::string text;
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?", -1, &stmt,
                                   nullptr) == SQLITE_OK) {
                sqlite3_bind_text(stmt, 1, UserDataManager::MiscDataKey, -1, SQLITE_STATIC);
                if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_text(stmt, 0) != nullptr) {
                    text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
                }
            }
            sqlite3_finalize(stmt);
        }
        sqlite3_close(db);
        const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
        return j.is_object() ? j.value("maxEndlessDis", int64_t(-1)) : -1;
    }

    struct FreshProcess {
        FreshProcess() {
            GameConfigs::Reset();
            GameController::finish_count = 0;
        }
    } fresh;
    TestSupport::GameHarness game{[] {
        TestSupport::GameHarness::Options options;
        options.boot = false;
        return options;
    }()};
    GameController* controller = nullptr;
    Tobrivanto::Server::SqliteLeaderboardStore store{":memory:"};
    // The service as it runs: devices register and sign their submissions.
    Tobrivanto::Server::DeviceKeys serviceKeys{std::string(32, 'k')};
    Tobrivanto::Server::LeaderboardService service{
        store, {101}, Tobrivanto::Server::ServiceGuard::With(serviceKeys)};
    std::optional<Tobrivanto::Server::LeaderboardServer> server;
    std::mutex mutex;
    int submissions = 0;
    std::vector<bool> ends;
    int finishes = 0;
};

TEST_F(EndlessScenarioTest, EveryGroupTheLevelsDrawFromNamesStagePieces) {
    const GameConfigs& configs = GameConfigs::instance();
    std::set<int32_t> groups = {GameEndlessGate::ITEM_BLOCK, GameEndlessGate::START_BLOCK,
                                GameEndlessGate::LOGO_BLOCK};
    ASSERT_FALSE(configs.EndlessLevelData().items().empty());
    for (const auto& level : configs.EndlessLevelData().items()) {
        const EndlessRuleData rule = GameEndlessGate::ReadRule(level);
        EXPECT_EQ(rule.blocks.size(), level.blocks().size()) << level.ToString();
        EXPECT_LE(rule.minDis, rule.maxDis) << level.ToString();
        for (const EndlessRuleBlock& block : rule.blocks) {
            EXPECT_GT(block.blockCount * block.connectCount, 0) << level.ToString();
            groups.insert(block.typeId);
        }
    }
    for (int32_t group : groups) {
        const auto records = configs.BlockData().Get(group);
        EXPECT_FALSE(records.empty()) << "group " << group;
        for (const auto* record : records) {
            const std::string name = record->block_name().value_or("");
            auto prefab = Engine::Resources::Load<Engine::Prefab>("Piles/" + name);
            ASSERT_TRUE(prefab) << name;
            const GameStage* stage = prefab->root()->GetComponent<GameStage>();
            ASSERT_NE(stage, nullptr) << name;
            EXPECT_GT(stage->m_Length, 0.f) << name;
        }
    }
}

// The shipped course steps through every level in order and then repeats the last; the late
// levels pack more hazards into each hundred metres, and the tight passages (group 7) come
// only once the course is past level 5.
TEST_F(EndlessScenarioTest, TheShippedLevelsStepThroughAllEightAndGrowDenser) {
    const GameConfigs& configs = GameConfigs::instance();
    const int32_t levels = int32_t(configs.EndlessLevelData().items().size());
    ASSERT_EQ(levels, 8);
    std::set<std::string> tight;
    for (const auto* record : configs.BlockData().Get(7)) {
        tight.insert(record->block_name().value_or(""));
    }
    ASSERT_FALSE(tight.empty());
    std::map<std::string, float> lengths;
    const auto lengthOf = [&](const std::string& name) {
        auto [it, added] = lengths.emplace(name, 0.f);
        if (added) {
            auto prefab = Engine::Resources::Load<Engine::Prefab>("Piles/" + name);
            const GameStage* stage = prefab ? prefab->root()->GetComponent<GameStage>() : nullptr;
            it->second = stage != nullptr ? stage->m_Length : 0.f;
        }
        return it->second;
    };

    struct Level {
        float length = 0.f;
        int hazards = 0, tight = 0;
    };
    std::vector<Level> seen(size_t(levels) + 1);
    // The generator makes level 1 at once and each further level when the queue runs dry.
    std::vector<int32_t> order{1};
    GameEndlessGate gate;
    int32_t level = 1;
    for (int piece = 0; piece < 600 && order.size() < size_t(levels) + 2; ++piece) {
        const float at = gate.HeadStagePosition();
        const std::optional<std::string> name = gate.GetHeadStage();
        ASSERT_TRUE(name.has_value());
        const float length = lengthOf(*name);
        ASSERT_GT(length, 0.f) << *name;
        const bool last = gate.PendingStages().empty();
        const int32_t next = gate.CurrentLevel();
        gate.SetStageLength(length);
        Level& l = seen[size_t(level)];
        l.length += gate.HeadStagePosition() - at;  // the piece and the gap after it
        const bool isTight = tight.count(*name) > 0;
        l.tight += isTight;
        for (const int32_t group : {1, 3}) {
            for (const auto* record : configs.BlockData().Get(group)) {
                l.hazards += record->block_name() == *name;
            }
        }
        l.hazards += isTight;
        if (last) {
            level = next;
            order.push_back(next);
        }
    }
    ASSERT_GE(order.size(), size_t(levels) + 1);
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(order[i], std::min(int32_t(i) + 1, levels)) << "refill " << i;
    }
    const auto density = [&](int32_t l) { return 100.f * seen[l].hazards / seen[l].length; };
    for (int32_t l = 1; l <= 5; ++l) {
        EXPECT_EQ(seen[size_t(l)].tight, 0) << "level " << l;
    }
    for (int32_t l = 6; l <= levels; ++l) {
        EXPECT_GT(seen[size_t(l)].tight, 0) << "level " << l;
        EXPECT_GE(density(l), density(l - 1)) << "level " << l;
    }
    EXPECT_GT(seen[size_t(levels)].hazards, seen[5].hazards);
}

TEST_F(EndlessScenarioTest, ALongRunStreamsTheCourseScoresItsDistanceAndPostsIt) {
    Arm();
    EXPECT_FALSE(access().normalGate());
    EXPECT_EQ(controller->GateLength(), 0.f);
    EndlessScene* scene = EndlessScene::instance();
    ASSERT_NE(scene, nullptr) << "scene test_endless with its EndlessScene";
    // The course opens with the start piece at 0: only it begins within 16 units.
    std::vector<Placed> pieces = Pieces();
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].start, 0.f);
    // The endless theme reaches the shared materials shortly after.
    game.Seconds(0.2);
    auto theme = Engine::Resources::Load<Engine::Material>(GameConsts::COMMON_MATERIAL_1);
    ASSERT_TRUE(theme);
    EXPECT_EQ(theme->GetColor("_Color"), scene->Color1());

    const Engine::Vector3 groundAt = scene->m_Ground->transform()->position();
    const float tile = scene->GroundBounds().size().z;
    ASSERT_GT(tile, 300.f);
    const int64_t goldBefore = ItemManager::instance().GetItemAmount(GameConsts::CASH_GOLD_ID);

    game.Tap(Center());
    ASSERT_EQ(controller->GameState(), eGameState::Playing);
    // Once running, the course lies 300 units ahead: the logo right after the start piece.
    pieces = Pieces();
    ASSERT_GE(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].start, 0.f);
    EXPECT_EQ(pieces[1].start, pieces[0].end);
    EXPECT_GT(pieces.back().end, 280.f);
    // Hurt-free for the long stretch, steering all the while.
    access().hurtFree().Set(std::string(), 1e6f, std::nullopt, std::nullopt);
    constexpr float kTarget = 1000.f;
    float side = 1.f;
    size_t most = 0, rootsEarly = 0, rootsLate = 0;
    std::set<std::string> kinds;
    while (controller->RunDistance() < kTarget) {
        ASSERT_EQ(controller->GameState(), eGameState::Playing);
        if (!access().hurtFree().value()) {
            // A guard buff picked up replaces the long add-on; put it back when it lapses.
            access().hurtFree().Set(std::string(), 1e6f, std::nullopt, std::nullopt);
        }
        game.Drag(Center(), Center() + Engine::Vector2(side * 40.f, 0.f), 4);
        side = -side;
        game.Frames(25, 0.02);
        const float run = controller->RunDistance();
        pieces = Pieces();
        ASSERT_FALSE(pieces.empty());
        // Pieces stand from just behind the hero to 300 ahead, end to end or with gaps.
        for (size_t i = 0; i < pieces.size(); ++i) {
            kinds.insert(pieces[i].name);
            EXPECT_LE(pieces[i].start, run + 300.f);
            EXPECT_GE(pieces[i].end, run - GameController::STAGE_RELEASE_DISTANCE - 10.f);
            if (i > 0) {
                EXPECT_GE(pieces[i].start, pieces[i - 1].end - 1e-3f);
            }
        }
        EXPECT_GT(pieces.back().end, run + 250.f) << "at " << run;
        most = std::max(most, pieces.size());
        // The ground tiles (placed by their centres) cover the hero and what lies ahead.
        const float a = scene->m_Ground->transform()->position().z;
        const float b = scene->GroundClone()->transform()->position().z;
        EXPECT_LE(std::min(a, b) - tile / 2.f, run) << "at " << run;
        EXPECT_GE(std::max(a, b) + tile / 2.f, run + 250.f) << "at " << run;
        size_t& peak = run < kTarget / 3 ? rootsEarly : rootsLate;
        peak = std::max(peak, Roots());
    }
    // Memory stays bounded: a handful of pieces at a time, and no growth of objects.
    EXPECT_LE(most, 14u);
    EXPECT_LE(rootsLate, rootsEarly + 40) << "early " << rootsEarly;
    EXPECT_GE(kinds.size(), 6u);  // the start, the logo, and blocks of several groups
    EXPECT_GT(scene->GroundBounds().center.z, groundAt.z + tile);  // the tiles leap-frogged

    // Then the hero goes for what blocks it; its one revive is spent already.
    access().hurtFree().ClearAddOn();
    access().reviveLeft() = 0;
    SeekUntilBlocked();
    EXPECT_EQ(controller->GameState(), eGameState::Failed);
    const float distance = controller->RunDistance();
    const int32_t picked = controller->GetPickedAmount(GameConsts::CASH_GOLD_ID);
    // A thousand units in, the course is past its first two levels.
    const int32_t level = controller->EndlessLevel();
    EXPECT_GE(level, 3);
    std::set<std::string> shown;
    FinishRun(shown);
    EXPECT_EQ(ends.back(), false);
    EXPECT_EQ(finishes, 1);
    // The end reports the level reached to its quests.
    const QuestItemData* reach = QuestManager::instance().GetQuestItemData(3801);
    ASSERT_NE(reach, nullptr);
    EXPECT_EQ(reach->value, level);
    EXPECT_EQ(controller->GameState(), eGameState::None);

    // Gold for the distance on top of what was picked up; the best saved.
    const int64_t score = int64_t(distance);
    EXPECT_EQ(ItemManager::instance().GetItemAmount(GameConsts::CASH_GOLD_ID) - goldBefore,
              picked + int64_t(std::floor(distance / 100.f)) + 50);
    EXPECT_EQ(UserDataManager::instance().GetMiscData().maxEndlessDis, score);
    EXPECT_EQ(SavedBest(), score);
    // Asked for a name once, after the reward; the name typed is the one posted.
    EXPECT_TRUE(shown.count("EndlessRewardPopup"));
    EXPECT_TRUE(shown.count("NamePopup"));
    EXPECT_EQ(UserDataManager::instance().GetName(), "Ann & Bo");
    EXPECT_EQ(UserDataManager::instance().GetDefineName(), 1);

    // The distance reached the board the leaderboard window reads.
    AwaitSubmissions(1);
    // A first submission registers the device through the outbox, which lets its entry go
    // once the answer is in: a few frames after the service has it.
    for (int i = 0; i < 400 && !LeaderboardMgr::instance().outbox().empty(); ++i) {
        game.Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const auto page = store.Fetch(101, LeaderboardMgr::instance().deviceTag(), 10);
    ASSERT_TRUE(page.player.has_value());
    EXPECT_EQ(page.player->score, score);
    EXPECT_EQ(page.player->name, "Ann & Bo");
    EXPECT_TRUE(LeaderboardMgr::instance().outbox().empty());

    // The next endless run starts afresh: the old course gone, the scene put back (reset, or
    // loaded again when the main window went back to a normal gate in between).
    Arm();
    scene = EndlessScene::instance();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->m_Ground->transform()->position(), groundAt);
    EXPECT_EQ(scene->GroundClone()->transform()->position(),
              groundAt + Engine::Vector3(0, 0, tile));
    pieces = Pieces();
    ASSERT_FALSE(pieces.empty());
    EXPECT_EQ(pieces.front().start, 0.f);
    EXPECT_LE(pieces.back().start, 16.f);
    game.Tap(Center());
    access().reviveLeft() = 0;
    SeekUntilBlocked();
    const float second = controller->RunDistance();
    shown.clear();
    FinishRun(shown);
    EXPECT_EQ(finishes, 2);
    // No second name question; the upload goes out whatever the distance.
    EXPECT_TRUE(shown.count("EndlessRewardPopup"));
    EXPECT_FALSE(shown.count("NamePopup"));
    EXPECT_EQ(UserDataManager::instance().GetMiscData().maxEndlessDis,
              std::max(score, int64_t(second)));
    EXPECT_EQ(SavedBest(), std::max(score, int64_t(second)));
    AwaitSubmissions(2);
}

// A player past gate 10 on the main window: the mode switch arms an endless course, a touch
// runs it, and when the run is over the window arms a fresh one for the next.
class EndlessMainWindowTest : public EndlessScenarioTest {
protected:
    EndlessMainWindowTest() : EndlessScenarioTest(GameConsts::ENDLESS_UNLOCK_AT_GATE + 1) {}
    static MainUIWindow* Window() {
        Quorvel::Common::UIManager* ui = Quorvel::Common::UIManager::instance();
        Engine::GameObject* go = ui ? ui->windowInstance() : nullptr;
        return go ? go->GetComponent<MainUIWindow>() : nullptr;
    }
};

TEST_F(EndlessMainWindowTest, TheModeSwitchArmsAFreshEndlessCourseForEveryRun) {
    MainUIWindow* window = Window();
    ASSERT_NE(window, nullptr);
    ASSERT_FALSE(window->EndlessLock->gameObject()->activeInHierarchy());
    game.Tap(Centre(*window->ButtonModeEndless.Get()));
    game.Frames(2);
    ASSERT_EQ(window->GameMode(), eGameMode::Endless);
    EXPECT_FALSE(access().normalGate());
    ASSERT_NE(EndlessScene::instance(), nullptr);
    ASSERT_EQ(Pieces().size(), 1u);  // the start piece

    game.Tap({360.f, 560.f});  // the game view, clear of the menu
    ASSERT_EQ(controller->GameState(), eGameState::Playing);
    access().reviveLeft() = 0;
    SeekUntilBlocked();
    std::set<std::string> shown;
    FinishRun(shown);
    EXPECT_TRUE(shown.count("EndlessRewardPopup"));
    EXPECT_GE(UserDataManager::instance().GetMiscData().maxEndlessDis, 1);

    // Armed again on a new course: back at the start piece, still in the endless scene.
    EXPECT_EQ(window->GameMode(), eGameMode::Endless);
    EXPECT_FALSE(access().normalGate());
    game.Frames(2);
    ASSERT_NE(EndlessScene::instance(), nullptr);
    const std::vector<Placed> pieces = Pieces();
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].start, 0.f);
    EXPECT_EQ(controller->RunDistance(), 0.f);
}

}  // namespace
