/*
 * Exercises ItemManager over the real preferences store: adding, spending, initialising, refusing
 * amounts and reading saved text back. A change is judged by what comes of it: the event collected
 * in `changes`, the JSON text under "user_items" and the quest reports the base fixture records.
 * The manager is a singleton that the base fixture makes fresh for a test, and it saves nothing
 * until Init has given it a store, so the tests call Init first unless they are about the time
 * before it.
 */
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Errors.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/configs/GameConsts.h"
#include "game/data/QuestConst.h"
#include "tests/game/data/DataFixture.h"

using namespace Quorvel::Tobrivanto;
using DataTests::QuestReport;

namespace {

class ItemManagerTest : public DataTests::DataFixture {
protected:
    // The base constructor has already reset the singleton, so this listener lands on a fresh
    // manager. It is added before the test body runs and so stands ahead of listeners a test adds
    // itself.
    ItemManagerTest() {
        manager.onItemAmountChanged().Add(
            [this](int32_t id, int64_t change) { changes.emplace_back(id, change); });
    }
    std::string Stored() { return Engine::PlayerPrefs::GetString("user_items"); }

    // Valid for the instance made at the start of the test. Restart resets the singleton, so code
    // after it must call instance() again.
    ItemManager& manager = ItemManager::instance();
    // Item id and signed change, in the order raised: positive for an add, negative for a use.
    std::vector<std::pair<int32_t, int64_t>> changes;
};

TEST_F(ItemManagerTest, AddingRaisesTheChangeAndSavesTheListInIdOrder) {
    manager.Init(&pref);
    EXPECT_EQ(manager.GetItemAmount(GameConsts::CASH_GOLD_ID), 0);
    // The higher id goes in first, so the id order of the saved text cannot come from the order of
    // adding.
    EXPECT_EQ(manager.AddItem(GameConsts::ITEM_HEART, 2), 2);
    EXPECT_EQ(manager.AddItem(GameConsts::CASH_GOLD_ID, 300), 300);
    // The return value is the new total, 300 + 50 = 350, while the event carries only the 50.
    EXPECT_EQ(manager.AddItem(GameConsts::CASH_GOLD_ID, 50), 350);
    EXPECT_EQ(changes,
              (std::vector<std::pair<int32_t, int64_t>>{{10002, 2}, {10000, 300}, {10000, 50}}));
    EXPECT_EQ(Stored(), R"({"items":[{"id":10000,"n":350},{"id":10002,"n":2}]})");
    EXPECT_EQ(Engine::PlayerPrefs::Store().pendingCount(), 0u);
    // Only spending reports a quest action; adding stays silent.
    EXPECT_TRUE(quests.reports.empty());

    Restart();
    ItemManager& again = ItemManager::instance();
    again.Init(&pref);
    EXPECT_EQ(again.GetItemAmount(10000), 350);
    EXPECT_EQ(again.GetItemAmount(10002), 2);
}

TEST_F(ItemManagerTest, SpendingAllRemovesTheItemAndSpendingTooMuchChangesNothing) {
    manager.Init(&pref);
    manager.AddItem(10000, 100);
    manager.AddItem(10001, 5);
    changes.clear();

    // One more than the 100 held, then an id never held: both are refused without an event or a
    // quest report.
    EXPECT_FALSE(manager.UseItem(10000, 101));
    EXPECT_FALSE(manager.UseItem(12345, 1));
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(quests.reports.empty());

    EXPECT_TRUE(manager.UseItem(10000, 40));
    EXPECT_TRUE(manager.UseItem(10000, 60));
    EXPECT_EQ(manager.GetItemAmount(10000), 0);
    EXPECT_EQ(changes, (std::vector<std::pair<int32_t, int64_t>>{{10000, -40}, {10000, -60}}));
    // The event carries the spent amount as negative, the quest report as positive, with the item
    // id as its parameter.
    EXPECT_EQ(quests.reports,
              (std::vector<QuestReport>{{QuestConst::FUC_TYPE_CONSUME_ITEM, 40, 10000},
                                        {QuestConst::FUC_TYPE_CONSUME_ITEM, 60, 10000}}));
    // 100 - 40 - 60 leaves 0, and the entry goes from the list instead of staying with "n":0.
    EXPECT_EQ(Stored(), R"({"items":[{"id":10001,"n":5}]})");
}

TEST_F(ItemManagerTest, InitIsOnceAndNeedsAStoreWhileMemoryWorksBefore) {
    EXPECT_EQ(manager.AddItem(10000, 7), 7);
    EXPECT_FALSE(manager.Save());
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey("user_items"));
    try {
        manager.Init(nullptr);
        // Reached only if Init returns, since the expected path leaves the block by the exception.
        ADD_FAILURE() << "a null store was accepted";
    } catch (const Engine::ArgumentError& e) {
        EXPECT_NE(std::string(e.what()).find("pref"), std::string::npos);
    }
    // The refused null call must not count as the one permitted Init, so this call still succeeds.
    manager.Init(&pref);
    EXPECT_THROW(manager.Init(&pref), Engine::InvalidOperationError);
    EXPECT_TRUE(manager.Save());
    // The 7 added before Init outlive it, as the store had no list to read.
    EXPECT_EQ(manager.GetItemAmount(10000), 7);
}

TEST_F(ItemManagerTest, AmountsThatAreNotPositiveAreRefusedAndChangeNothing) {
    manager.Init(&pref);
    manager.AddItem(10000, 100);
    changes.clear();
    const std::string before = Stored();
    struct Case {
        const char* what;
        bool use;  // UseItem, else AddItem
        int32_t item;
        int64_t amount;
    };
    const Case cases[] = {
        {"add nothing to a held item", false, 10000, 0},
        {"add nothing to an item never held", false, 10001, 0},
        {"add a negative amount", false, 10000, -30},
        {"add the most negative amount", false, 10000, INT64_MIN},
        {"use nothing", true, 10000, 0},
        {"use a negative amount of a held item", true, 10000, -50},
        {"use a negative amount of an item never held", true, 10001, -1},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that the message found below belongs to this one.
        Engine::Log::ClearCaptured();
        if (c.use) {
            EXPECT_FALSE(manager.UseItem(c.item, c.amount)) << c.what;
        } else {
            // A refused add returns the amount held, unchanged: 100 for item 10000 and 0 for item
            // 10001.
            EXPECT_EQ(manager.AddItem(c.item, c.amount), manager.GetItemAmount(c.item)) << c.what;
        }
        EXPECT_TRUE(Engine::Log::CapturedContains("is not positive", Engine::LogLevel::Error))
            << c.what;
        EXPECT_EQ(manager.GetItemAmount(10000), 100) << c.what;
        EXPECT_EQ(manager.GetItemAmount(10001), 0) << c.what;
    }
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(quests.reports.empty());
    EXPECT_EQ(Stored(), before);
}

TEST_F(ItemManagerTest, AFailingListenerDoesNotKeepTheAmountFromBeingSaved) {
    manager.Init(&pref);
    manager.onItemAmountChanged().Add(
        [](int32_t, int64_t) { throw std::runtime_error("screen gone"); });
    EXPECT_EQ(manager.AddItem(10000, 10), 10);
    // The recording listener was added first and has heard the change; the later one throws, and
    // the exception ends up in the log instead of reaching the caller.
    EXPECT_EQ(changes.size(), 1u);
    EXPECT_EQ(Stored(), R"({"items":[{"id":10000,"n":10}]})");
    EXPECT_TRUE(Engine::Log::CapturedContains("screen gone", Engine::LogLevel::Error));
}

TEST_F(ItemManagerTest, StoredAmountsReadIntoRangeAndAddsSaturate) {
    const int64_t most = INT64_MAX;
    Engine::PlayerPrefs::SetString(
        "user_items", R"({"items":[{"id":10000,"n":)" + std::to_string(most - 5) +
                          R"(},{"id":10001,"n":-3},{"id":10002,"n":0},{"id":10003,"n":7}]})");
    manager.Init(&pref);
    // Not positive: not held, and the repair is saved at once.
    EXPECT_EQ(manager.GetItemAmount(10001), 0);
    EXPECT_EQ(manager.GetItemAmount(10002), 0);
    EXPECT_EQ(Stored(), R"({"items":[{"id":10000,"n":)" + std::to_string(most - 5) +
                            R"(},{"id":10003,"n":7}]})");
    EXPECT_TRUE(Engine::Log::CapturedContains("item 10001 held -3 times is dropped",
                                              Engine::LogLevel::Warning));
    // A pick-up at the top stops there; listeners hear what was added.
    EXPECT_EQ(manager.AddItem(10000, 100), most);
    EXPECT_EQ(manager.AddItem(10000, most), most);
    EXPECT_EQ(manager.AddItem(10003, most), most);
    // Item 10000 had room for 5, so adding 100 raises 5 and the next add raises no event at all.
    // Item 10003 held 7 and takes INT64_MAX - 7.
    EXPECT_EQ(changes, (std::vector<std::pair<int32_t, int64_t>>{{10000, 5}, {10003, most - 7}}));
    EXPECT_TRUE(manager.UseItem(10000, 1));
    EXPECT_EQ(manager.GetItemAmount(10000), most - 1);
}

}  // namespace
