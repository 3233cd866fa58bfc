// The real game booted headless over a data folder whose saved records are damaged, one key
// at a time: it boots to the end, names the key in the log, keeps the text, and starts only
// that key anew.
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "Quorvel.UIManager/UIManager.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsLock.h"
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

// What the player is told at once about the saved data, one case per kind of trouble: a
// damaged file is moved aside and a new save starts (and saves); a file that cannot be used,
// or one another copy of the game holds, runs the session in memory and writes nothing.
TEST_F(DamagedSaveBootTest, ThePlayerIsToldWhenSavedDataWasDamagedOrCannotBeSaved) {
    enum class Trouble { None, Damaged, Unusable, OtherCopy };
    const std::pair<Trouble, const char*> cases[] = {
        {Trouble::None, ""},
        {Trouble::Damaged, GameMain::kDamagedSaveToast},
        {Trouble::Unusable, GameMain::kUnsavedProgressToast},
        {Trouble::OtherCopy, GameMain::kOtherCopyToast},
    };
    for (const auto& [trouble, toast] : cases) {
        BootTests::ResetGameState();
        TestSupport::GameHarness game({.boot = false});
        const std::string label = toast;
        const std::string junk = "not a database, and it must be kept as it is";
        std::string path = Engine::FileSystem::DataPath(Engine::PrefsStore::kFileName);
        pid_t holder = -1;
        if (trouble == Trouble::Damaged) {
            std::ofstream(path, std::ios::binary) << junk;
        } else if (trouble == Trouble::Unusable) {
            // A data folder that cannot hold the file.
            std::ofstream(game.dataDir() + "/plain-file") << "x";
            Engine::FileSystem::SetDataDir(game.dataDir() + "/plain-file/data");
            path = Engine::FileSystem::DataPath(Engine::PrefsStore::kFileName);
        } else if (trouble == Trouble::OtherCopy) {
            int ready[2];
            ASSERT_EQ(pipe(ready), 0);
            holder = fork();
            if (holder == 0) {
                Engine::PrefsLock lock;
                lock.Acquire(path + Engine::PlayerPrefs::kLockSuffix);
                [[maybe_unused]] ssize_t n = write(ready[1], "y", 1);
                pause();
                std::_Exit(0);
            }
            char c = 0;
            ASSERT_EQ(read(ready[0], &c, 1), 1);
            close(ready[0]);
            close(ready[1]);
        }
        ASSERT_TRUE(game.Boot()) << label;
        game.Seconds(1.0);
        EXPECT_EQ(ToastText(), toast) << label;
        game.Seconds(4.0);
        EXPECT_TRUE(Log::CapturedContains("GameMain: boot done")) << label;
        EXPECT_EQ(ToastText(), "") << "the toast goes after its time";
        const bool saving = trouble == Trouble::None || trouble == Trouble::Damaged;
        EXPECT_EQ(Engine::PlayerPrefs::Store().persistent(), saving) << label;
        EXPECT_EQ(std::filesystem::exists(path), saving) << label;
        if (trouble == Trouble::Damaged) {
            std::ifstream in(path + ".corrupt", std::ios::binary);
            const std::string kept((std::istreambuf_iterator<char>(in)), {});
            EXPECT_EQ(kept, junk);
            Engine::PlayerPrefs::Shutdown();
            // The boot's own saves went into the new file.
            EXPECT_TRUE(Engine::PrefsStore::Open(path)->HasKey(UserDataManager::MiscDataKey));
        }
        if (holder > 0) {
            kill(holder, SIGKILL);
            waitpid(holder, nullptr, 0);
        }
    }
}

}  // namespace
