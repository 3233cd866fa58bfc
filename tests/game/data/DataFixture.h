#pragma once

// The ground of the game-data tests: a fresh data folder with the engine store closed around
// it, small hero, action and gate tables of the test's own in front of the real content, a
// virtual clock at a chosen local time and zone, fresh managers, and a recorder of the quest
// actions they report.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/configs/GameConfigs.h"
#include "game/data/ItemManager.h"
#include "game/data/LocalPlayerPreferences.h"
#include "game/data/QuestActions.h"
#include "game/data/UserDataManager.h"
#include "tests/support/TempAssets.h"

namespace DataTests {

struct QuestReport {
    int32_t funcType;
    int64_t value;
    std::optional<int32_t> param;
    bool operator==(const QuestReport&) const = default;
};

class QuestRecorder final : public Quorvel::Tobrivanto::IQuestActions {
public:
    void QuestChange(int32_t funcType, int64_t value, int32_t param) override {
        reports.push_back({funcType, value, param});
    }
    void QuestChange(int32_t funcType, int32_t value) override {
        reports.push_back({funcType, value, std::nullopt});
    }
    size_t Count(int32_t funcType) const {
        size_t n = 0;
        for (const auto& r : reports) {
            n += r.funcType == funcType;
        }
        return n;
    }
    std::vector<QuestReport> reports;
};

/// One hero row: id, unlock category (0 Default, 1 Free, 2 RandomUnlock, 3 DailySignin),
/// unlock parameter, quality.
struct Hero {
    int32_t id;
    int32_t category;
    int32_t parm;
    std::string rank = "common";
};
/// One action row; `ani_name` null writes JSON null.
struct Action {
    int32_t id;
    int32_t category;
    int32_t parm;
    std::optional<std::string> ani_name = "dance_spin";
};

class DataFixture : public ::testing::Test {
protected:
    DataFixture() {
        Engine::PlayerPrefs::Shutdown();
        Quorvel::Tobrivanto::GameConfigs::Reset();
        Quorvel::Tobrivanto::UserDataManager::ResetInstance();
        Quorvel::Tobrivanto::ItemManager::ResetInstance();
        Quorvel::Tobrivanto::QuestActions::SetReceiver(&quests);
        previousClock = Engine::Clocks::Install(clock);
        SetLocalNow(2026, 3, 10, 12, 0);
        WriteTables({{1, 2, 0}, {2, 1, 3}, {3, 2, 2000}}, {{1, 2, 0, ""}, {2, 1, 2}, {3, 2, 1500}},
                    {-1, 1, 2, 3});
        Engine::Log::ClearCaptured();
    }
    ~DataFixture() override {
        Engine::PlayerPrefs::Shutdown();
        Quorvel::Tobrivanto::UserDataManager::ResetInstance();
        Quorvel::Tobrivanto::ItemManager::ResetInstance();
        Quorvel::Tobrivanto::QuestActions::SetReceiver(nullptr);
        Quorvel::Tobrivanto::GameConfigs::Reset();
        Engine::Clocks::Install(previousClock);
    }

    void SetLocalNow(int y, int mo, int d, int h, int mi, int s = 0) {
        clock->SetLocalNow(
            Engine::DateTime::FromParts(y, mo, d, h, mi, s, 0, Engine::DateTimeKind::Local));
    }

    /// Replaces the hero, action and gate tables (the other seven stay the real ones).
    void WriteTables(const std::vector<Hero>& heroes, const std::vector<Action>& actions,
                     const std::vector<int32_t>& gates);

    /// Closes and reopens the engine store and makes fresh managers: a restart of the game.
    void Restart() {
        Engine::PlayerPrefs::Shutdown();
        Quorvel::Tobrivanto::UserDataManager::ResetInstance();
        Quorvel::Tobrivanto::ItemManager::ResetInstance();
        quests.reports.clear();
        Engine::Log::ClearCaptured();
    }

    TestSupport::TempDataDir data;
    TestSupport::TempAssets assets;
    std::shared_ptr<Engine::VirtualClock> clock = std::make_shared<Engine::VirtualClock>();
    std::shared_ptr<Engine::ClockSource> previousClock;
    QuestRecorder quests;
    Quorvel::Tobrivanto::LocalPlayerPreferences pref;
};

}  // namespace DataTests
