// Damaged texts under every JSON key: start-up goes on, the damage is logged and backed up,
// and only that key starts anew.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/prefs/PlayerPrefs.h"
#include "game/data/DailyLimits.h"
#include "game/data/QuestUserData.h"
#include "game/data/UserItemsData.h"
#include "tests/game/data/DataFixture.h"

using namespace Quorvel::Tobrivanto;
using Engine::Log;
using Engine::LogLevel;
using Engine::PlayerPrefs;

namespace {

class CorruptSaveDataTest : public DataTests::DataFixture {
protected:
    // A player some way into the game, every record saved.
    void WritePlayedState() {
        UserDataManager& user = UserDataManager::instance();
        user.Init(&pref);
        user.GetCurrentGateId();
        // Moves the player from the first gate to the second, which Boot() expects to find again.
        user.GatePassed();
        // Three watched ads are what unlocks hero 2 here; Boot() reads that back as heroTwoOwned.
        for (int i = 0; i < 3; ++i) {
            user.AddHeroWatchAdsNum(2);
        }
        user.GetMiscData().maxEndlessDis = 500;
        user.SaveMiscData();
        DailyLimit* limit = user.GetLimitToday();
        limit->wheel_free = 2;
        user.SetLimitToday(limit);
        user.ChangeName("Ada");
        ItemManager& items = ItemManager::instance();
        items.Init(&pref);
        items.AddItem(10000, 300);
        // The quest record is written straight through the preferences, without a manager.
        QuestUserData quest;
        quest.types.emplace_back(2);
        quest.types[0].items.emplace_back(201);
        pref.SetJsonObject("quest", quest);
        ASSERT_TRUE(pref.Save());
    }

    // What start-up does with the store, in the boot order: quests, items, user data.
    struct Booted {
        bool quest;
        int64_t gold;
        bool heroTwoOwned;
        int64_t endless;
        int32_t wheelFree;
    };
    Booted Boot() {
        Booted b{};
        // A record that cannot be read comes back as an empty optional, not as an exception, so
        // start-up carries on.
        b.quest = pref.GetJsonObject<QuestUserData>("quest").has_value();
        ItemManager::instance().Init(&pref);
        b.gold = ItemManager::instance().GetItemAmount(10000);
        UserDataManager& user = UserDataManager::instance();
        user.Init(&pref);
        b.heroTwoOwned = user.GetLocalHeroData(2).IsUnlock(eHeroRecordKind::Hero);
        b.endless = user.GetMiscData().maxEndlessDis;
        b.wheelFree = user.GetLimitToday()->wheel_free;
        // The gate and the name are in none of the damaged keys, so they must survive every round
        // and are checked here instead of being returned.
        EXPECT_EQ(user.GetCurrentGateId(), 2);
        EXPECT_EQ(user.GetName(), "Ada");
        return b;
    }
};

TEST_F(CorruptSaveDataTest, EachDamagedKeyStartsAnewAloneAndIsKept) {
    // Valid JSON followed by line breaks that push it 12 bytes over the limit, so its length is
    // the only thing wrong with it.
    const std::string oversized =
        "{\"items\":[]}" + std::string(IPlayerPreferences::kMaxJsonTextBytes, '\n');
    // In turn: text cut off in the middle, text that is too long, an array where an object is
    // expected, and bytes that are not JSON at all.
    const std::string texts[] = {"{\"heroList\":[{\"id\":2,\"isUnl", oversized, "[]", "\x01\x02"};
    const char* keys[] = {"local_hero_data", "misc_data", "daily_limits", "user_items", "quest"};
    for (const char* key : keys) {
        for (const std::string& text : texts) {
            const std::string label =
                std::string(key) + " with " + std::to_string(text.size()) + " bytes";
            Restart();
            for (const char* suffix : {"", "-wal", "-shm"}) {
                // SQLite may keep recent writes in the -wal file, so the side files go together
                // with the database; otherwise a round could meet data from the one before.
                std::filesystem::remove(data.dir() + "/prefs.sqlite" + suffix);
            }
            WritePlayedState();
            // The damage goes in after the good state has been saved, and the restart that follows
            // makes Boot() read it from the store.
            PlayerPrefs::SetString(key, text);
            Restart();

            const Booted b = Boot();
            EXPECT_TRUE(Log::CapturedContains(
                "Saved data '" + std::string(key) + "' cannot be read", LogLevel::Error))
                << label;
            // Exactly one error: the four undamaged keys must load without a complaint.
            EXPECT_EQ(Log::CapturedCount(LogLevel::Error), 1u) << label;
            // The backup holds the damaged text unchanged, the oversized one included.
            EXPECT_EQ(PlayerPrefs::GetString(std::string(key) + ".corrupt"), text) << label;
            const std::string k = key;
            // Only the damaged key falls back to its defaults. With misc_data damaged, endless is
            // 0 while gold stays 300, wheelFree stays 2, and the quest and hero 2 are still there.
            EXPECT_EQ(b.quest, k != "quest") << label;
            EXPECT_EQ(b.gold, k == "user_items" ? 0 : 300) << label;
            EXPECT_EQ(b.heroTwoOwned, k != "local_hero_data") << label;
            EXPECT_EQ(b.endless, k == "misc_data" ? 0 : 500) << label;
            EXPECT_EQ(b.wheelFree, k == "daily_limits" ? 0 : 2) << label;
        }
    }
}

}  // namespace
