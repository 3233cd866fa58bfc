// The real game booted headless over a data folder whose saved records are damaged, one key
// at a time: it boots to the end, names the key in the log, keeps the text, and starts only
// that key anew.
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "Quorvel.UIManager/UIManager.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "game/boot/GameMain.h"
#include "game/data/DailyLimits.h"
#include "game/data/IPlayerPreferences.h"
#include "game/data/ItemManager.h"
#include "game/data/LocalHeroData.h"
#include "game/data/MiscData.h"
#include "game/data/SaveJson.h"
#include "game/data/UserDataManager.h"
#include "game/data/UserItemsData.h"
#include "tests/game/boot/BootFixture.h"
#include "tests/support/GameHarness.h"

using namespace Quorvel::Tobrivanto;
using Engine::Log;
using Engine::LogLevel;

namespace {

class DamagedSaveBootTest : public ::testing::Test {
protected:
    DamagedSaveBootTest() { BootTests::ResetGameState(); }
    ~DamagedSaveBootTest() override { BootTests::ResetGameState(); }

    // A player on gate 2 with hero 3 bought, 300 gold, a best endless run of 500 and two free
    // draws used today; `damagedKey` then holds `text` instead.
    static void WriteSave(const std::string& damagedKey, const std::string& text) {
        auto store =
            Engine::PrefsStore::Open(Engine::FileSystem::DataPath(Engine::PrefsStore::kFileName));
        LocalHeroData heroes;
        heroes.heroList.emplace_back(3, true, false, 0);
        heroes.mUsedHeroId = 3;
        heroes.mUsedHeroActionId = 1;
        MiscData misc;
        misc.maxEndlessDis = 500;
        DailyLimits limits;
        limits.limits.push_back({UserDataManager::GetToday(), 2, 0, 0, 0});
        UserItemsData items;
        items.items.push_back({10000, 300});
        store->SetInt("current_gate", 2);
        store->SetString("local_hero_data", SaveJson::ToText(heroes));
        store->SetString("misc_data", SaveJson::ToText(misc));
        store->SetString("daily_limits", SaveJson::ToText(limits));
        store->SetString("user_items", SaveJson::ToText(items));
        store->SetString(damagedKey, text);
        ASSERT_TRUE(store->Save());
    }
};

TEST_F(DamagedSaveBootTest, TheGameBootsAndStartsAnewOnlyTheDamagedKey) {
    const std::string texts[] = {
        R"({"heroList":[{"id":3,"isUnlock":tr)",
        "{\"limits\":[]}" + std::string(IPlayerPreferences::kMaxJsonTextBytes, ' '),
    };
    for (const std::string key : {"local_hero_data", "misc_data", "daily_limits", "user_items"}) {
        for (const std::string& text : texts) {
            const std::string label = key + " with " + std::to_string(text.size()) + " bytes";
            BootTests::ResetGameState();
            TestSupport::GameHarness game({.boot = false});
            WriteSave(key, text);
            ASSERT_TRUE(game.Boot()) << label;
            game.Seconds(4.0);
            UserDataManager& user = UserDataManager::instance();
            EXPECT_EQ(user.GetCurrentGateId(), 2) << label;
            EXPECT_EQ(user.mLocalHeroData.mUsedHeroId, key == "local_hero_data" ? 1 : 3) << label;
            EXPECT_EQ(user.GetMiscData().maxEndlessDis, key == "misc_data" ? 0 : 500) << label;
            EXPECT_EQ(user.GetLimitToday()->wheel_free, key == "daily_limits" ? 0 : 2) << label;
            EXPECT_EQ(ItemManager::instance().GetItemAmount(10000), key == "user_items" ? 0 : 300)
                << label;
            EXPECT_TRUE(Log::CapturedContains("GameMain: boot done")) << label;
            EXPECT_TRUE(
                Log::CapturedContains("Saved data '" + key + "' cannot be read", LogLevel::Error))
                << label;
            // The day counters are read on first need, so every record has been read by now.
            EXPECT_TRUE(Engine::PlayerPrefs::GetString(key + ".corrupt") == text) << label;
        }
    }
}

std::string ToastText() {
    const Quorvel::Common::UIManager* ui = Quorvel::Common::UIManager::instance();
    const auto* toast = ui != nullptr ? ui->currentToast() : nullptr;
    return toast != nullptr && toast->m_Content ? toast->m_Content->text() : "";
}

// A database file that cannot be used is left alone and the session runs in memory: the
// player is told at once that this session's progress will not be kept.
TEST_F(DamagedSaveBootTest, AnUnusableDatabaseIsLeftAloneAndThePlayerIsToldNothingWillBeSaved) {
    for (const bool damaged : {true, false}) {
        BootTests::ResetGameState();
        TestSupport::GameHarness game({.boot = false});
        const std::string path = Engine::FileSystem::DataPath(Engine::PrefsStore::kFileName);
        const std::string junk = "not a database, and it must stay as it is";
        if (damaged) {
            std::ofstream(path, std::ios::binary) << junk;
        }
        ASSERT_TRUE(game.Boot());
        game.Seconds(1.0);
        EXPECT_EQ(ToastText(), damaged ? GameMain::kUnsavedProgressToast : "") << damaged;
        game.Seconds(4.0);
        EXPECT_TRUE(Log::CapturedContains("GameMain: boot done")) << damaged;
        EXPECT_EQ(ToastText(), "") << "the toast goes after its time";
        if (damaged) {
            std::ifstream in(path, std::ios::binary);
            const std::string kept((std::istreambuf_iterator<char>(in)), {});
            EXPECT_EQ(kept, junk);
        }
    }
}

}  // namespace
