/*
 * Follows quests from their first record through counting, payment and refresh, and through starts
 * over changed or damaged saves. Progress enters through QuestActions or directly through
 * QuestChange, which raises a quest's value and moves its state from NONE to CAN_RECEIVE once the
 * target is met. ReceiveQuest then pays through ItemManager and leaves the state at RECEIVED.
 * Since the managers write to the shared preferences themselves, several tests restart without
 * saving and compare what comes back. Tests that pay or spend items must initialise ItemManager
 * first.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Errors.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/data/DateTimeUtil.h"
#include "game/data/QuestConst.h"
#include "game/data/QuestUserData.h"
#include "tests/game/data/QuestFixture.h"

using namespace Quorvel::Tobrivanto;
using Engine::Log;
using Engine::LogLevel;

namespace {

using QuestManagerTest = DataTests::QuestFixture;

// Keeps the manager's order, so one comparison covers both which quests are listed and in what
// sequence.
std::vector<int32_t> Ids(const std::vector<const QuestItemData*>& list) {
    std::vector<int32_t> ids;
    for (const QuestItemData* item : list) {
        ids.push_back(item->id);
    }
    return ids;
}

TEST_F(QuestManagerTest, AFirstStartGivesEveryQuestOfTheTrackedTypesARecordAndSavesThem) {
    // Taken before Start() and later compared for equality, which relies on the fixture's clock
    // standing still in between.
    const int64_t now = DateTimeUtil::NowMills();
    QuestManager& m = Start();
    ASSERT_EQ(m.types().size(), 3u);
    for (int32_t type = 1; type <= 3; ++type) {
        // On a first start the types are created in ascending order, so type 1 sits at index 0.
        EXPECT_EQ(m.types()[size_t(type - 1)].type, type);
        EXPECT_EQ(m.types()[size_t(type - 1)].fresh, now);
    }
    EXPECT_EQ(Ids(m.GetQuestListByType(QuestConst::TYPE_WEEK)),
              (std::vector<int32_t>{1001, 1002, 1003, 1004, 1005, 1006, 1007}));
    EXPECT_EQ(Ids(m.GetQuestListByType(QuestConst::TYPE_DAY)),
              (std::vector<int32_t>{2001, 2002, 2003}));
    EXPECT_EQ(Record(3002).state, StateConsts::NONE);
    EXPECT_EQ(m.GetQuestItemData(9999), nullptr);
    // Searching backwards from position 0 can match at the very start only, which makes this a
    // prefix test. It also pins the order of the JSON fields.
    EXPECT_EQ(Stored().rfind(R"({"types":[{"type":1,"fresh":)" + std::to_string(now) +
                                 R"(,"items":[{"id":1001,"value":0,"state":0},)",
                             0),
              0u)
        << Stored();
    // Nothing is pending, so Init saved the new records without a call from the test.
    EXPECT_EQ(Engine::PlayerPrefs::Store().pendingCount(), 0u);
    EXPECT_EQ(QuestActions::Receiver(), &m);

    QuestManager::ResetInstance();
    // The receiver must be cleared together with the manager, or later reports would go to a
    // destroyed object.
    EXPECT_EQ(QuestActions::Receiver(), nullptr);
}

TEST_F(QuestManagerTest, InitIsOnceAndNeedsAStore) {
    QuestManager& m = QuestManager::instance();
    // Before Init there is no store to write to, and Save answers false instead of throwing.
    EXPECT_FALSE(m.Save());
    try {
        m.Init(nullptr);
        ADD_FAILURE() << "a null store was accepted";
    } catch (const Engine::ArgumentError& e) {
        EXPECT_NE(std::string(e.what()).find("pref"), std::string::npos);
    }
    // The refused null call must not use up the single permitted Init.
    m.Init(&pref);
    EXPECT_THROW(m.Init(&pref), Engine::InvalidOperationError);
}

TEST_F(QuestManagerTest, CountingAddsUpOrKeepsTheLargestAndFinishesAtTheTarget) {
    QuestManager& m = Start();
    // Won gates add up: the third finishes the quest, a fourth still counts.
    for (int i = 0; i < 3; ++i) {
        // These reports go through QuestActions rather than m, so the forwarding to the registered
        // manager is covered as well.
        QuestActions::QuestChange(QuestConst::FUC_TYPE_SUM_STAGE, 1);
    }
    EXPECT_EQ(Record(2001).state, StateConsts::CAN_RECEIVE);
    QuestActions::QuestChange(QuestConst::FUC_TYPE_SUM_STAGE, 1);
    // The value is not capped at the target of 3.
    EXPECT_EQ(Record(2001).value, 4);
    EXPECT_EQ(Record(2001).state, StateConsts::CAN_RECEIVE);

    // The gate reached keeps the largest report.
    m.QuestChange(QuestConst::FUC_TYPE_FINISH_STAGE, 5);
    // Quest 3001 has overwrite set to 1, so the value becomes the larger of 5 and 3. Adding would
    // give 8, and taking the latest report would give 3.
    m.QuestChange(QuestConst::FUC_TYPE_FINISH_STAGE, 3);
    EXPECT_EQ(Record(3001).value, 5);
    EXPECT_EQ(Record(3001).state, StateConsts::NONE);
    m.QuestChange(QuestConst::FUC_TYPE_FINISH_STAGE, 10);
    EXPECT_EQ(Record(3001).value, 10);
    EXPECT_EQ(Record(3001).state, StateConsts::CAN_RECEIVE);

    // Every count is saved at once and read back after a restart.
    RestartQuests();
    // The earlier reference m belongs to the manager dropped by the restart, so records are looked
    // up afresh from here on.
    EXPECT_EQ(Record(2001).value, 4);
    EXPECT_EQ(Record(3001).state, StateConsts::CAN_RECEIVE);
}

TEST_F(QuestManagerTest, AParameterMustMatchOnlyWhenTheReportCarriesOne) {
    QuestManager& m = Start();
    // Spending 50 gold counts towards the gold quest only.
    m.QuestChange(QuestConst::FUC_TYPE_CONSUME_ITEM, int64_t(50), 10000);
    // The third number of a spending condition is its parameter: 10000 for quest 2002 and 10001
    // for quest 2003.
    EXPECT_EQ(Record(2002).value, 50);
    EXPECT_EQ(Record(2003).value, 0);
    // Without a parameter every quest of the action counts.
    m.QuestChange(QuestConst::FUC_TYPE_CONSUME_ITEM, 60);
    // 50 from the matching report plus 60 from the open one gives 110, past the target of 100.
    EXPECT_EQ(Record(2002).value, 110);
    EXPECT_EQ(Record(2002).state, StateConsts::CAN_RECEIVE);
    EXPECT_EQ(Record(2003).value, 60);

    // The item manager's spending arrives through the quest actions.
    ItemManager& items = ItemManager::instance();
    items.Init(&pref);
    items.AddItem(10001, 40);
    ASSERT_TRUE(items.UseItem(10001, 40));
    // UseItem reports the 40 spent with item 10001 as parameter: quest 2003 goes from 60 to 100,
    // while quest 2002 stays at 110. Adding the items beforehand counted nothing.
    EXPECT_EQ(Record(2003).value, 100);
    EXPECT_EQ(Record(2003).state, StateConsts::CAN_RECEIVE);
    EXPECT_EQ(Record(2002).value, 110);
}

TEST_F(QuestManagerTest, AnActionNoQuestCountsIsRefusedWithAToastOnlyWithAParameter) {
    QuestManager& m = Start();
    const std::string before = Stored();
    // Start() has already saved and raised the event, so the counter begins again here.
    redDotRaises = 0;
    m.QuestChange(99, int64_t(5), 10000);
    EXPECT_TRUE(Log::CapturedContains("Quest function type error : 99"));
    Log::ClearCaptured();
    m.QuestChange(99, 5);
    // Without a parameter the unknown action is dropped silently, with no log line at any level.
    EXPECT_EQ(Log::Captured().size(), 0u);
    // Nothing was saved (every save recounts the red dots).
    EXPECT_EQ(redDotRaises, 0);
    EXPECT_EQ(Stored(), before);
}

TEST_F(QuestManagerTest, ACollectedRewardIsPaidOnceTimesOver) {
    QuestManager& m = Start();
    ItemManager& items = ItemManager::instance();
    items.Init(&pref);
    // A starting balance of 5 shows later that the reward is added to the amount and does not
    // replace it.
    items.AddItem(10000, 5);

    // Not ready yet: refused, nothing paid.
    EXPECT_FALSE(m.ReceiveQuest(2001, 1));
    EXPECT_TRUE(Log::CapturedContains("Quest Award Not Receivable"));
    // An id that is not in the table is refused like an unfinished quest, without an exception.
    EXPECT_FALSE(m.ReceiveQuest(4242, 1));

    for (int i = 0; i < 3; ++i) {
        m.QuestChange(QuestConst::FUC_TYPE_SUM_STAGE, 1);
    }
    Log::ClearCaptured();
    // The second argument multiplies the award: 3 times 200 gives 600, paid and shown as one sum
    // in a single popup.
    EXPECT_TRUE(m.ReceiveQuest(2001, 3));
    EXPECT_EQ(Record(2001).state, StateConsts::RECEIVED);
    EXPECT_EQ(items.GetItemAmount(10000), 5 + 3 * 200);
    EXPECT_EQ(popups, (std::vector<std::pair<int32_t, int64_t>>{{10000, 600}}));
    // ReceiveQuest has saved the payment itself; the caller owes no Save.
    EXPECT_EQ(Engine::PlayerPrefs::Store().pendingCount(), 0u);

    // The RECEIVED state is what blocks a second payment, so neither the balance nor the popup
    // list may change.
    EXPECT_FALSE(m.ReceiveQuest(2001, 3));
    EXPECT_TRUE(Log::CapturedContains("Quest Award Not Receivable"));
    EXPECT_EQ(items.GetItemAmount(10000), 605);
    EXPECT_EQ(popups.size(), 1u);

    // Progress goes on counting, but the quest stays collected until its type refreshes.
    m.QuestChange(QuestConst::FUC_TYPE_SUM_STAGE, 1);
    EXPECT_EQ(Record(2001).value, 4);
    // The value of 4 is above the target of 3, yet counting must not turn a collected quest back
    // into a claimable one, or it could be paid twice.
    EXPECT_EQ(Record(2001).state, StateConsts::RECEIVED);

    // Both the payment and the collected state survive a restart.
    RestartQuests();
    ItemManager::instance().Init(&pref);
    EXPECT_EQ(ItemManager::instance().GetItemAmount(10000), 605);
    EXPECT_EQ(Record(2001).state, StateConsts::RECEIVED);
    EXPECT_FALSE(QuestManager::instance().ReceiveQuest(2001, 1));
}

// Notes what the quest and item keys hold at every save of the real store beneath.
class SnapshotPreferences final : public IPlayerPreferences {
public:
    std::optional<std::string> GetString(const std::string& key,
                                         const std::optional<std::string>& d) override {
        return inner.GetString(key, d);
    }
    void SetString(const std::string& key, const std::string& value) override {
        inner.SetString(key, value);
    }
    int GetInt(const std::string& key, int d) override { return inner.GetInt(key, d); }
    void SetInt(const std::string& key, int value) override { inner.SetInt(key, value); }
    bool Save() override {
        // The snapshot is taken before the call is passed on, so it shows what this save is about
        // to write. Absent keys are noted as empty text.
        saves.emplace_back(inner.GetString("quest", "").value_or(""),
                           inner.GetString("user_items", "").value_or(""));
        return inner.Save();
    }
    // Does the real work, so the managers behave as they would over the ordinary preferences.
    LocalPlayerPreferences inner;
    // Pairs of quest text and item text, in the order the saves happened.
    std::vector<std::pair<std::string, std::string>> saves;
};

TEST_F(QuestManagerTest, ThePaymentAndTheCollectedStateAreSavedTogether) {
    SnapshotPreferences snapshots;
    QuestManager& m = QuestManager::instance();
    // Both managers get the same preferences object; with separate ones, a save by one would not
    // be seen next to the other's data.
    m.Init(&snapshots);
    ItemManager::instance().Init(&snapshots);
    m.QuestChange(QuestConst::FUC_TYPE_BOOM, 2);
    // Drops the saves made while starting and counting, leaving those of the payment.
    snapshots.saves.clear();
    ASSERT_TRUE(m.ReceiveQuest(3002, 1));
    ASSERT_FALSE(snapshots.saves.empty());
    // No save ever holds the heart without the quest collected.
    for (const auto& [quest, items] : snapshots.saves) {
        // A snapshot that does not yet hold the item is let through. One that holds it must also
        // show state 1, which is RECEIVED; otherwise a stop right after that save would leave the
        // quest paid and still claimable.
        if (items.find(R"({"id":10002,"n":1})") != std::string::npos) {
            EXPECT_NE(quest.find(R"({"id":3002,"value":2,"state":1})"), std::string::npos) << quest;
        }
    }
}

TEST_F(QuestManagerTest, AFailingRewardPopupStillPays) {
    // Replaces the fixture's recorder; the fixture's destructor clears the opener, so nothing has
    // to be restored here.
    QuestManager::SetRewardPopupOpener([](int32_t, int64_t) { throw std::runtime_error("boom"); });
    QuestManager& m = Start();
    ItemManager::instance().Init(&pref);
    m.QuestChange(QuestConst::FUC_TYPE_BOOM, 2);
    // The exception from the popup must be caught inside ReceiveQuest: the result is still true,
    // the item is paid, and the message ends up in the log as an error.
    EXPECT_TRUE(m.ReceiveQuest(3002, 1));
    EXPECT_EQ(ItemManager::instance().GetItemAmount(10002), 1);
    EXPECT_TRUE(Log::CapturedContains("boom", LogLevel::Error));
}

TEST_F(QuestManagerTest, ADailyTypeRefreshesAtAStartADayAfterItsLastRefreshNotAtMidnight) {
    // At nine hours ahead, UTC midnight falls at 09:00 local time. The cases below cross both the
    // local and the UTC midnight, so a refresh tied to either calendar day would show up.
    clock->SetUtcOffset(9 * 3600);
    SetLocalNow(2026, 3, 10, 12, 0);
    Start();
    for (int i = 0; i < 3; ++i) {
        QuestActions::QuestChange(QuestConst::FUC_TYPE_SUM_STAGE, 1);
    }
    QuestActions::QuestChange(QuestConst::FUC_TYPE_FINISH_STAGE, 4);
    // Index 1 is the daily type. The weekly type was created in the same start and carries the
    // same time, which is why this value also serves for index 0 below.
    const int64_t firstFresh = QuestManager::instance().types()[1].fresh;

    struct Case {
        int day, hour, minute;
        bool refreshed;
    };
    // After midnight, and 23 hours on, the day's progress stands; 24 hours on it starts anew.
    for (const Case c : {Case{11, 0, 5, false}, Case{11, 11, 0, false}, Case{11, 11, 59, false},
                         Case{11, 12, 0, true}}) {
        // The clock is set before the restart because the refresh is decided while the manager
        // starts. The cases share one save and move forward in time, so the refreshing case has to
        // come last.
        SetLocalNow(2026, 3, c.day, c.hour, c.minute);
        QuestManager& m = RestartQuests();
        const std::string label =
            std::to_string(c.day) + " " + std::to_string(c.hour) + ":" + std::to_string(c.minute);
        // At 11:59 one minute is missing from the 24 hours; at 12:00 the elapsed time equals the
        // period, and that already counts as due.
        EXPECT_EQ(Record(2001).value, c.refreshed ? 0 : 3) << label;
        EXPECT_EQ(Record(2001).state, c.refreshed ? StateConsts::NONE : StateConsts::CAN_RECEIVE)
            << label;
        EXPECT_EQ(m.types()[1].fresh, c.refreshed ? DateTimeUtil::NowMills() : firstFresh) << label;
        // Achievements never refresh; the seven days only after a week.
        EXPECT_EQ(Record(3001).value, 4) << label;
        EXPECT_EQ(m.types()[0].fresh, firstFresh) << label;
    }
}

TEST_F(QuestManagerTest, RefreshPeriodsAreWholeDaysOrNever) {
    struct Case {
        std::string period;
        bool refreshes;
        bool error;
    };
    // Spaces around the number and a plus sign are accepted. Zero and negative numbers mean never,
    // without complaint. A fraction, a word or an empty text also leads to no refresh, but is
    // logged as an error.
    for (const Case& c :
         {Case{"1", true, false}, Case{" +1 ", true, false}, Case{"0", false, false},
          Case{"-2", false, false}, Case{"1.5", false, true}, Case{"daily", false, true},
          Case{"", false, true}}) {
        WriteQuests(kQuests, {"7", c.period});
        SetLocalNow(2026, 3, 10, 12, 0);
        Engine::PlayerPrefs::SetString("quest", "");  // a first start
        RestartQuests();
        // Leaves a value of 1 as the mark that shows whether the later start cleared it.
        QuestActions::QuestChange(QuestConst::FUC_TYPE_SUM_STAGE, 1);
        // 52 days later, so a period of one day is long overdue and an unchanged value can only
        // mean that no refresh applies.
        SetLocalNow(2026, 5, 1, 12, 0);
        // The error has to come from the second start, not be left over from the first.
        Log::ClearCaptured();
        RestartQuests();
        EXPECT_EQ(Record(2001).value, c.refreshes ? 0 : 1) << "'" << c.period << "'";
        EXPECT_EQ(Log::CapturedContains("QuestFreshDay", LogLevel::Error), c.error)
            << "'" << c.period << "'";
    }
}

TEST_F(QuestManagerTest, TypesBeyondTheRefreshPeriodsAreNotTracked) {
    // Two periods cover types 1 and 2; type 3 has no entry at its position.
    WriteQuests(kQuests, {"7", "1"});
    QuestManager& m = Start();
    EXPECT_EQ(m.types().size(), 2u);
    EXPECT_EQ(m.GetQuestItemData(3001), nullptr);
    EXPECT_TRUE(m.GetQuestListByType(QuestConst::TYPE_ACHIEVE).empty());
    // A report for an untracked quest is ignored. It creates no record, so the claim that follows
    // is refused.
    m.QuestChange(QuestConst::FUC_TYPE_FINISH_STAGE, 10);
    EXPECT_FALSE(m.ReceiveQuest(3001, 1));

    // Without the setting no type is tracked, and that is reported.
    WriteQuests(kQuests, nullptr);
    // Empty text makes this a first start; otherwise the two types saved above would be in the
    // store.
    Engine::PlayerPrefs::SetString("quest", "");
    QuestManager& none = RestartQuests();
    EXPECT_TRUE(none.types().empty());
    EXPECT_TRUE(Log::CapturedContains("QuestFreshDay", LogLevel::Error));
}

TEST_F(QuestManagerTest, NewQuestsOfTheTableJoinTheirTypeAndKeepTheProgressOfTheOthers) {
    // Saved before the daily table gained quests: one daily record with progress, and a saved
    // achievement record whose quest was replaced by another (same count, other id).
    QuestUserData saved;
    // The daily type goes in ahead of the achievements and the weekly type is left out, which sets
    // up the order checks at the end.
    saved.types.emplace_back(QuestConst::TYPE_DAY);
    saved.types[0].items.emplace_back(2001);
    saved.types[0].items[0].value = 2;
    saved.types.emplace_back(QuestConst::TYPE_ACHIEVE);
    // Quest 3999 is not in the table and 3002 is not in the save. Both sides hold two records, so
    // comparing counts would find no difference; records have to be matched by id.
    for (int32_t id : {3001, 3999}) {
        saved.types[1].items.emplace_back(id);
    }
    saved.types[1].items[0].value = 7;
    pref.SetJsonObject("quest", saved);
    ASSERT_TRUE(pref.Save());

    QuestManager& m = Start();
    EXPECT_EQ(Ids(m.GetQuestListByType(QuestConst::TYPE_DAY)),
              (std::vector<int32_t>{2001, 2002, 2003}));
    EXPECT_EQ(Record(2001).value, 2);
    EXPECT_EQ(Record(2002).state, StateConsts::NONE);
    EXPECT_EQ(Record(2003).value, 0);
    EXPECT_EQ(Record(3001).value, 7);
    EXPECT_EQ(Record(3002).value, 0);
    // The added record takes part in counting straight away: 2 reaches its target of 2.
    m.QuestChange(QuestConst::FUC_TYPE_BOOM, 2);
    EXPECT_EQ(Record(3002).state, StateConsts::CAN_RECEIVE);
    // The types keep the order they were first created in; the missing one comes last.
    ASSERT_EQ(m.types().size(), 3u);
    EXPECT_EQ(m.types()[0].type, QuestConst::TYPE_DAY);
    EXPECT_EQ(m.types()[1].type, QuestConst::TYPE_ACHIEVE);
    EXPECT_EQ(m.types()[2].type, QuestConst::TYPE_WEEK);
    EXPECT_EQ(m.types()[1].items.size(), 2u);  // the replaced quest's record is gone
}

TEST_F(QuestManagerTest, DamagedQuestTextStartsAnewAndIsKept) {
    const std::string damaged = R"({"types":[{"type":2,"fresh":1,"items":[{"id":2001,"valu)";
    // Three kinds of damage: text cut off inside a record, a type given as a word instead of a
    // number, and an array where an object belongs.
    for (const std::string& text :
         {damaged, std::string(R"({"types":[{"type":"day"}]})"), std::string("[]")}) {
        Engine::PlayerPrefs::SetString("quest", text);
        // An emptied backup key counts as free, so each pass finds its text under the same name
        // instead of a numbered one.
        Engine::PlayerPrefs::SetString("quest.corrupt", "");
        // RestartQuests() opens a new store, so the damaged text has to be saved to be found
        // there.
        ASSERT_TRUE(Engine::PlayerPrefs::Save());
        QuestManager& m = RestartQuests();
        EXPECT_EQ(m.types().size(), 3u) << text;
        EXPECT_EQ(Record(2001).value, 0) << text;
        EXPECT_TRUE(Log::CapturedContains("Saved data 'quest' cannot be read", LogLevel::Error))
            << text;
        // The backup went out with the new record's save.
        EXPECT_EQ(Engine::PlayerPrefs::GetString("quest.corrupt"), text);
        EXPECT_EQ(Engine::PlayerPrefs::Store().pendingCount(), 0u);
        // The quest key itself now holds a complete new record, so the next start will not meet
        // the damage again.
        EXPECT_EQ(Stored().rfind(R"({"types":[{"type":1,)", 0), 0u);
    }
}

// A week of daily starts with the real user-data manager reporting the logins: each new day
// finishes the next day's quest, a second start on one day counts nothing, and the eighth
// day begins a new week.
TEST_F(QuestManagerTest, SevenDaysOfSigningInFinishOneDayEachAndTheEighthStartsAnew) {
    auto boot = [this](int day, int hour) {
        // The quest manager starts before the user-data manager, whose Init reports the login; in
        // the other order the report would find no receiver.
        SetLocalNow(2026, 3, day, hour, 0);
        RestartQuests();
        ItemManager::instance().Init(&pref);
        UserDataManager::instance().Init(&pref);
    };
    for (int day = 1; day <= 7; ++day) {
        // Day 1 is 10 March and day 7 is 16 March.
        boot(9 + day, 9);
        std::vector<uint8_t> states;
        for (const QuestItemData* q :
             QuestManager::instance().GetQuestListByType(QuestConst::TYPE_WEEK)) {
            states.push_back(q->state);
        }
        std::vector<uint8_t> expected(7, StateConsts::NONE);
        // On day 3 this gives two collected quests, then one claimable, then four untouched.
        for (int d = 0; d < day - 1; ++d) {
            expected[size_t(d)] = StateConsts::RECEIVED;
        }
        expected[size_t(day - 1)] = StateConsts::CAN_RECEIVE;
        EXPECT_EQ(states, expected) << "day " << day;
        // Earlier days were collected as they came, so just the current day's quest raises a dot.
        EXPECT_EQ(RedDotManager::instance().GetRedCountByType(QuestConst::TYPE_WEEK), 1);
        // A second start that day counts no second login.
        boot(9 + day, 20);
        // All seven quests count the same logins, so the first one's value follows the day number
        // even after it was collected.
        EXPECT_EQ(Record(1001).value, day);
        EXPECT_TRUE(QuestManager::instance().ReceiveQuest(1000 + day, 1));
    }
    // 100 + 200 + ... + 700 makes 2800, each day paid once.
    EXPECT_EQ(ItemManager::instance().GetItemAmount(10000), 2800);
    EXPECT_EQ(RedDotManager::instance().GetAllQuestCount(), 0);

    boot(17, 9);  // seven days after the first start
    EXPECT_EQ(Record(1001).state, StateConsts::CAN_RECEIVE);
    // The refresh clears the old count before the login is reported. Without a refresh the value
    // would be 8, and with the login counted first it would be 0.
    EXPECT_EQ(Record(1001).value, 1);
    EXPECT_EQ(Record(1002).state, StateConsts::NONE);
    EXPECT_EQ(Record(1007).state, StateConsts::NONE);
}

}  // namespace
