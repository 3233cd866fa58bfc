/*
 * Drives the UserDataManager singleton through start-up, wins, grants, adverts, name changes and
 * daily counters, then compares its in-memory records, the stored text and the reports the quests
 * received. A typical test fills the store or the tables first, calls Start so that Init reads
 * them, acts, and then calls Restart and Start again to see what survived. The manager, the
 * preference store, the clock and the quest log are shared by all steps of a test, so their order
 * matters: saved data and tables must be in place before Start, and reports are cleared just
 * before the step whose reports are compared.
 */
#include <algorithm>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "engine/prefs/PlayerPrefs.h"
#include "game/data/DailyLimits.h"
#include "game/data/DateTimeUtil.h"
#include "game/data/MiscData.h"
#include "game/data/QuestConst.h"
#include "game/data/SaveJson.h"
#include "tests/game/data/DataFixture.h"

using namespace Quorvel::Tobrivanto;
using DataTests::QuestReport;

namespace {

// The real store underneath, with every write counted by key.
class CountingPreferences final : public IPlayerPreferences {
public:
    // Reads pass straight through without being counted, so the counters show writes alone.
    std::optional<std::string> GetString(const std::string& key,
                                         const std::optional<std::string>& d) override {
        return inner.GetString(key, d);
    }
    void SetString(const std::string& key, const std::string& value) override {
        // The map creates a missing key with 0, so the first write of a key counts as 1. Writing
        // the same value again counts too.
        ++writes[key];
        inner.SetString(key, value);
    }
    int GetInt(const std::string& key, int d) override { return inner.GetInt(key, d); }
    void SetInt(const std::string& key, int value) override {
        ++writes[key];
        inner.SetInt(key, value);
    }
    bool Save() override {
        // Counted before the inner store answers, so a save that fails is included.
        ++saves;
        return inner.Save();
    }
    LocalPlayerPreferences inner;
    // Looking up a key with [] adds it with 0, so a test can compare a key that was never written
    // without checking for it first.
    std::map<std::string, int> writes;
    int saves = 0;
};

class UserDataManagerTest : public DataTests::DataFixture {
protected:
    // Init takes the fixture's preferences by address and the manager goes on using them, so they
    // must outlive its use. A test that needs another store, or none, calls Init itself.
    UserDataManager& Start() {
        UserDataManager& m = UserDataManager::instance();
        m.Init(&pref);
        return m;
    }
    // Bypasses the manager and reads the store directly, so a comparison covers the exact text,
    // including the order of the JSON fields.
    std::string Stored(const std::string& key) { return Engine::PlayerPrefs::GetString(key); }
};

TEST_F(UserDataManagerTest, AFirstStartPicksTheFirstGateAndTheFirstFreeHeroAndAction) {
    UserDataManager& m = Start();
    // The vectors are compared whole, so the order of the reports counts as well as their content.
    // The first value is -2, one less than the placeholder gate -1, although GetCurrentGateId
    // answers 1 below.
    EXPECT_EQ(quests.reports,
              (std::vector<QuestReport>{{QuestConst::FUC_TYPE_FINISH_STAGE, -2, std::nullopt},
                                        {QuestConst::FUC_TYPE_CONTINUOUS_LOGIN, 1, std::nullopt},
                                        {QuestConst::FUC_TYPE_OWN_HEROES, 1, std::nullopt},
                                        {QuestConst::FUC_TYPE_OWN_ACTIONS, 1, std::nullopt}}));
    EXPECT_EQ(m.GetCurrentGateId(), 1);  // the placeholder gate -1 is skipped
    // Picking the first gate is not a write: the key stays absent until there is a win or a repair
    // to record.
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey("current_gate"));
    EXPECT_EQ(m.mLocalHeroData.mUsedHeroId, 1);
    EXPECT_EQ(m.mLocalHeroData.mUsedHeroActionId, 1);
    EXPECT_EQ(m.GetName(), "Player");
    EXPECT_EQ(m.GetDefineName(), 0);
    // The free hero and action are in use although isUnlock is false. Being free is worked out
    // from the table and not stored as a purchase.
    EXPECT_EQ(Stored("local_hero_data"),
              R"({"heroList":[{"id":1,"isUnlock":false,"isNew":false,"watchAdsNum":0}],)"
              R"("heroActionList":[{"id":1,"isUnlock":false,"isNew":false,"watchAdsNum":0}],)"
              R"("mUsedHeroId":1,"mUsedHeroActionId":1})");
    // Taken after Start and compared to the millisecond, which works only while the fixture's
    // clock stands still between the two.
    const int64_t now = DateTimeUtil::NowMills();
    EXPECT_EQ(Stored("misc_data"), R"({"createMills":)" + std::to_string(now) +
                                       R"(,"lastLoginMills":)" + std::to_string(now) +
                                       R"(,"maxEndlessDis":0})");
    // Start-up has to save what it wrote itself; nothing may be left waiting for a later save.
    EXPECT_EQ(Engine::PlayerPrefs::Store().pendingCount(), 0u);
}

TEST_F(UserDataManagerTest, ANewCalendarDayIsReportedOnceAtStartUp) {
    SetLocalNow(2026, 3, 10, 23, 59);
    Start();
    const int64_t created = UserDataManager::instance().GetMiscData().createMills;
    struct Step {
        int hour, minute;
        int day;
        size_t logins;
    };
    // The calendar day turns at local midnight (the daily counters turn at 06:00 instead).
    for (const Step& s :
         {Step{23, 59, 10, 0}, Step{0, 1, 11, 1}, Step{5, 0, 11, 0}, Step{0, 0, 14, 1}}) {
        // Each step stands for a new session. The count below covers that session alone, so it
        // relies on Restart emptying the report list: the 05:00 step expects 0 right after a step
        // that expected 1.
        Restart();
        SetLocalNow(2026, 3, s.day, s.hour, s.minute);
        UserDataManager& m = Start();
        // The jump from the 11th to the 14th gives one report, not three: days are compared for
        // being different, and missed ones are not made up.
        EXPECT_EQ(quests.Count(QuestConst::FUC_TYPE_CONTINUOUS_LOGIN), s.logins)
            << s.day << " " << s.hour;
        EXPECT_EQ(m.GetMiscData().createMills, created);
        // The login time moves forward at every start. That is why 05:00 on the 11th is silent: it
        // is compared with 00:01 on the same day, not with the 10th.
        EXPECT_EQ(m.GetMiscData().lastLoginMills, DateTimeUtil::NowMills());
    }
}

TEST_F(UserDataManagerTest, WinningMovesThroughTheGatesAndReplaysTheLast) {
    UserDataManager& m = Start();
    ASSERT_EQ(m.GetCurrentGateId(), 1);
    // Winning the last gate (3) keeps it current and counts all three gates cleared.
    struct Win {
        int32_t current, cleared;
    };
    // Starting from gate 1, the wins go 1 to 2, 2 to 3, and 3 to 3. The cleared number is the gate
    // just won, so the last win reports 3 while the current gate no longer moves.
    for (const Win w : {Win{2, 1}, Win{3, 2}, Win{3, 3}}) {
        quests.reports.clear();
        EXPECT_TRUE(m.GatePassed());
        EXPECT_EQ(m.GetCurrentGateId(), w.current);
        EXPECT_EQ(Engine::PlayerPrefs::GetInt("current_gate"), w.current);
        EXPECT_EQ(Engine::PlayerPrefs::Store().pendingCount(), 0u);
        EXPECT_EQ(quests.reports, (std::vector<QuestReport>{
                                      {QuestConst::FUC_TYPE_FINISH_STAGE, w.cleared, std::nullopt},
                                      {QuestConst::FUC_TYPE_SUM_STAGE, 1, std::nullopt}}));
    }
    Restart();
    EXPECT_EQ(Start().GetCurrentGateId(), 3);
    // Only the current gate is stored, so a start reports gate minus one: 3 gives 2, even though
    // the last win had reported 3.
    EXPECT_EQ(quests.reports.front(),
              (QuestReport{QuestConst::FUC_TYPE_FINISH_STAGE, 2, std::nullopt}));

    // A saved gate the table no longer has is read as the nearest one, here the last, and
    // winning replays it.
    Engine::PlayerPrefs::SetInt("current_gate", 42);
    Restart();
    UserDataManager& again = Start();
    quests.reports.clear();
    EXPECT_EQ(again.GetCurrentGateId(), 3);
    EXPECT_TRUE(again.GatePassed());
    EXPECT_EQ(again.GetCurrentGateId(), 3);
}

// The collection quests hear the number owned at every grant (not at a repeated one) and
// again at start-up, free rows included, without records being made for rows never seen.
TEST_F(UserDataManagerTest, OwnedHeroesAndDancesAreCountedAtEveryGrantAndAtStartUp) {
    UserDataManager& m = Start();
    const auto report = [](int32_t type, int64_t n) { return QuestReport{type, n, std::nullopt}; };
    const int32_t heroes = QuestConst::FUC_TYPE_OWN_HEROES;
    const int32_t actions = QuestConst::FUC_TYPE_OWN_ACTIONS;
    quests.reports.clear();
    // Hero 1 is free and already counts, so the first grant of hero 3 makes two owned. The
    // repeated grant and the grant of the free hero change nothing and stay silent.
    m.AddNewHero(3);
    m.AddNewHero(3);
    m.AddNewHero(1);  // free: owned from the start
    EXPECT_FALSE(m.AddHeroActionWatchAdsNum(2));
    // Action 2 needs two adverts. The second one unlocks it and reports 2 owned, and granting
    // action 3 then reports 3.
    EXPECT_TRUE(m.AddHeroActionWatchAdsNum(2));
    m.AddNewHeroAction(3);
    EXPECT_EQ(quests.reports, (std::vector<QuestReport>{report(heroes, 2), report(actions, 2),
                                                        report(actions, 3)}));

    Restart();
    Start();
    EXPECT_EQ(quests.Count(heroes), 1u);
    EXPECT_NE(std::find(quests.reports.begin(), quests.reports.end(), report(heroes, 2)),
              quests.reports.end());
    EXPECT_NE(std::find(quests.reports.begin(), quests.reports.end(), report(actions, 3)),
              quests.reports.end());
    // The records are those of heroes 1 and 3. Counting at start-up must not add one for hero 2,
    // which is in the table but was never touched.
    EXPECT_EQ(UserDataManager::instance().mLocalHeroData.heroList.size(), 2u);
}

TEST_F(UserDataManagerTest, WithoutAStoreTheManagerWorksInMemory) {
    UserDataManager& m = UserDataManager::instance();
    m.Init(nullptr);
    EXPECT_EQ(m.GetCurrentGateId(), 1);
    EXPECT_TRUE(m.GatePassed());
    EXPECT_EQ(m.GetCurrentGateId(), 2);
    // There is no daily record without a store, so callers have to check for null. Handing that
    // null back to SetLimitToday is allowed and does nothing visible.
    EXPECT_EQ(m.GetLimitToday(), nullptr);
    m.SetLimitToday(nullptr);
    m.ChangeName("Offline");
    EXPECT_EQ(m.GetName(), "Offline");
    // Without a store the quests hear nothing, neither at Init nor at the win above.
    EXPECT_TRUE(quests.reports.empty());
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey("current_gate"));
}

TEST_F(UserDataManagerTest, AdvertsUnlockOnlyFreeHeroesAndActionsAtTheirCount) {
    UserDataManager& m = Start();
    // Hero 2 needs three adverts: the calls return false, false and then true, and only the call
    // that unlocks returns true.
    EXPECT_FALSE(m.AddHeroWatchAdsNum(2));
    EXPECT_FALSE(m.AddHeroWatchAdsNum(2));
    EXPECT_EQ(m.GetLocalHeroData(2).watchAdsNum, 2);
    EXPECT_FALSE(m.GetLocalHeroData(2).IsUnlock(eHeroRecordKind::Hero));
    EXPECT_TRUE(m.AddHeroWatchAdsNum(2));
    EXPECT_TRUE(m.GetLocalHeroData(2).isUnlock);
    EXPECT_TRUE(m.GetLocalHeroData(2).isNew);

    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(m.AddHeroWatchAdsNum(3));   // bought with gold, not with adverts
        EXPECT_FALSE(m.AddHeroWatchAdsNum(77));  // not in the table: only counted
    }
    EXPECT_FALSE(m.GetLocalHeroData(3).IsUnlock(eHeroRecordKind::Hero));
    // An unknown id still gets a record and keeps its count, and the count also survives the
    // restart below.
    EXPECT_EQ(m.GetLocalHeroData(77).watchAdsNum, 5);

    EXPECT_FALSE(m.AddHeroActionWatchAdsNum(2));
    EXPECT_TRUE(m.AddHeroActionWatchAdsNum(2));
    EXPECT_TRUE(m.GetLocalHeroActionData(2).isNew);

    Restart();
    UserDataManager& again = Start();
    EXPECT_TRUE(again.GetLocalHeroData(2).IsUnlock(eHeroRecordKind::Hero));
    EXPECT_EQ(again.GetLocalHeroData(77).watchAdsNum, 5);
    EXPECT_TRUE(again.GetLocalHeroActionData(2).IsUnlock(eHeroRecordKind::Action));
}

TEST_F(UserDataManagerTest, OnlyAnOwnedOrFreeHeroCanBeChosen) {
    std::vector<int32_t> switched;
    UserDataManager& m = Start();
    m.SetRoleSwitcher([&](int32_t id) { switched.push_back(id); });
    // A refused choice leaves the hero in use as it was and does not call the role switcher.
    m.SetUsedHero(3);   // neither owned nor free
    m.SetUsedHero(99);  // not in the table
    EXPECT_EQ(m.mLocalHeroData.mUsedHeroId, 1);
    EXPECT_TRUE(switched.empty());

    m.AddNewHero(3);
    // This reference is read again after SetUsedHero, so choosing a hero must change the stored
    // record in place and must not move it.
    SaveHeroData& three = m.GetLocalHeroData(3);
    EXPECT_TRUE(three.isNew);
    m.SetUsedHero(3);
    EXPECT_EQ(m.mLocalHeroData.mUsedHeroId, 3);
    EXPECT_FALSE(three.isNew);  // the reference taken before is the live record
    EXPECT_EQ(switched, (std::vector<int32_t>{3}));

    m.SetUsedHeroAction(3);
    EXPECT_EQ(m.mLocalHeroData.mUsedHeroActionId, 1);
    m.AddNewHeroAction(3);
    m.SetUsedHeroAction(3);
    EXPECT_EQ(m.mLocalHeroData.mUsedHeroActionId, 3);
    EXPECT_EQ(m.GetCurrentRoleAction(), "dance_spin");
    m.SetUsedHeroAction(1);
    EXPECT_EQ(m.GetCurrentRoleAction(), "dance");  // its ani_name is empty

    Restart();
    EXPECT_EQ(Start().mLocalHeroData.mUsedHeroId, 3);
    EXPECT_EQ(UserDataManager::instance().mLocalHeroData.mUsedHeroActionId, 1);
}

TEST_F(UserDataManagerTest, AHeroInUseThatIsNoLongerOwnedFallsBackToTheFirstFreeRow) {
    // Hero 3 is saved as in use but has no unlocked record, while action 2 has one. The hero must
    // therefore be replaced and the action kept.
    LocalHeroData saved;
    saved.mUsedHeroId = 3;  // never bought
    saved.mUsedHeroActionId = 2;
    saved.heroActionList.emplace_back(2, true, false, 2);
    pref.SetJsonObject("local_hero_data", saved);
    // Heroes: a placeholder, a hero that is not free, then a free one.
    WriteTables({{-1, 0, 0}, {3, 2, 2000}, {4, 1, 1}, {5, 2, 0}}, {{2, 1, 2, std::nullopt}}, {1});
    UserDataManager& m = Start();
    EXPECT_EQ(m.mLocalHeroData.mUsedHeroId, 5);
    EXPECT_EQ(m.mLocalHeroData.mUsedHeroActionId, 2);
    EXPECT_EQ(m.GetCurrentRoleAction(), "dance");  // its ani_name is null
    // Every row visited on the way got its record.
    std::vector<int32_t> ids;
    for (const auto& r : m.mLocalHeroData.heroList) {
        ids.push_back(r.id);
    }
    // Hero 3 comes first because the saved choice is looked up before the table is walked. The
    // walk then adds -1, finds 3 already there, and adds 4 and 5. The placeholder gets a record
    // but is passed over, and 4 still needs an advert, so 5 is chosen.
    EXPECT_EQ(ids, (std::vector<int32_t>{3, -1, 4, 5}));
}

TEST_F(UserDataManagerTest, TheNameIsWrittenButNotSavedAndDefinedOnce) {
    CountingPreferences counting;
    UserDataManager& m = UserDataManager::instance();
    m.Init(&counting);
    // Taken after Init, so that saves made during start-up do not count against ChangeName.
    const int savesBefore = counting.saves;
    m.ChangeName("Ada");
    m.ChangeName("Grace");
    EXPECT_EQ(counting.writes["name"], 2);
    // Two name changes write the flag once: the second finds it already set.
    EXPECT_EQ(counting.writes["define_name"], 1);
    EXPECT_EQ(counting.saves, savesBefore);
    EXPECT_EQ(m.GetDefineName(), 1);
    Restart();  // quitting saves
    // Points the manager back at the fixture's preferences, since the counting ones are local to
    // this test. Both reach the same store underneath, so the name is found again.
    UserDataManager& again = Start();
    EXPECT_EQ(again.GetName(), "Grace");
    EXPECT_EQ(again.GetDefineName(), 1);
}

TEST_F(UserDataManagerTest, QualityColours) {
    // The match is exact and case-sensitive: "Rare", an empty string and null all get the colour
    // of "common".
    const std::pair<std::optional<std::string>, const char*> cases[] = {
        {"rare", "2299e9"}, {"epic", "ffb84f"}, {"legend", "9e68f1"},    {"common", "3fec8f"},
        {"", "3fec8f"},     {"Rare", "3fec8f"}, {std::nullopt, "3fec8f"}};
    for (const auto& [quality, colour] : cases) {
        EXPECT_EQ(UserDataManager::GetColorByHeroQuality(quality), colour)
            << quality.value_or("null");
    }
}

TEST_F(UserDataManagerTest, DailyCountersBelongToTheDayStartingAtSix) {
    // One minute before the daily turn, 10 March still counts as 9 March. That is day 20521 in the
    // text below, counted from 1 January 1970.
    SetLocalNow(2026, 3, 10, 5, 59);
    UserDataManager& m = Start();
    DailyLimit* yesterday = m.GetLimitToday();
    ASSERT_NE(yesterday, nullptr);
    EXPECT_EQ(yesterday->day, UserDataManager::GetToday());
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey("daily_limits"));  // created, not written
    yesterday->wheel_free = 2;
    m.SetLimitToday(yesterday);

    clock->Advance(60);
    DailyLimit* today = m.GetLimitToday();
    // The older pointer is read after the call that created the new day's record, so this relies
    // on pointers from GetLimitToday staying valid when a day is added.
    EXPECT_EQ(today->day, yesterday->day + 1);
    EXPECT_EQ(today->wheel_free, 0);
    today->endless_left = 3;
    m.SetLimitToday(today);
    const std::string expected =
        R"({"limits":[{"day":20521,"wheel_free":2,"wheel_ad":0,"ad_coin":0,"endless_left":0},)"
        R"({"day":20522,"wheel_free":0,"wheel_ad":0,"ad_coin":0,"endless_left":3}]})";
    EXPECT_EQ(Stored("daily_limits"), expected);

    Restart();
    EXPECT_EQ(Start().GetLimitToday()->endless_left, 3);
}

TEST_F(UserDataManagerTest, DaysOlderThanAMonthAreDroppedWhenTheCountersAreWritten) {
    DailyLimits stored;
    const int32_t today = UserDataManager::GetToday();
    // The limit is inclusive: 400 and 31 days back are dropped, 30 is kept. Today, 0 days back, is
    // added by GetLimitToday.
    for (int32_t back : {400, 31, 30, 1}) {
        stored.limits.push_back({today - back, 1, 0, 0, 0});
    }
    pref.SetJsonObject("daily_limits", stored);
    UserDataManager& m = Start();
    DailyLimit* limit = m.GetLimitToday();
    limit->ad_coin = 1;
    m.SetLimitToday(limit);
    const auto written = pref.GetJsonObject<DailyLimits>("daily_limits");
    ASSERT_TRUE(written);
    std::vector<int32_t> days;
    for (const auto& l : written->limits) {
        days.push_back(today - l.day);
    }
    EXPECT_EQ(days, (std::vector<int32_t>{30, 1, 0}));
}

TEST_F(UserDataManagerTest, ASavedGateTheTableLacksBecomesTheNearestGateAndIsSaved) {
    // Gates 1, 2 and 5 after a placeholder.
    WriteTables({{1, 2, 0}}, {{1, 2, 0}}, {-1, 1, 2, 5});
    // Nearest means the highest gate not above the saved one, or the first gate when there is
    // none. So 4 becomes 2 although 5 is closer by number, and 0 becomes 1.
    const std::pair<int32_t, int32_t> cases[] = {
        {9999, 5}, {INT32_MAX, 5}, {0, 1}, {-5, 1}, {INT32_MIN, 1}, {4, 2}, {3, 2}, {2, 2}, {5, 5},
    };
    for (const auto& [saved, played] : cases) {
        Restart();
        quests.reports.clear();
        // Needed for each case: a warning left from INT32_MAX, 2147483647, begins with the same
        // text as one about gate 2, and gate 2 must give no warning.
        Engine::Log::ClearCaptured();
        Engine::PlayerPrefs::SetInt("current_gate", saved);
        UserDataManager& m = Start();
        EXPECT_EQ(m.GetCurrentGateId(), played) << saved;
        EXPECT_EQ(Engine::PlayerPrefs::GetInt("current_gate"), played) << saved;
        EXPECT_EQ(Engine::PlayerPrefs::Store().pendingCount(), 0u) << saved;
        EXPECT_EQ(Engine::Log::CapturedContains("The saved gate " + std::to_string(saved),
                                                Engine::LogLevel::Warning),
                  saved != played)
            << saved;
        // The quests hear of the repaired gate, never of one past the table.
        ASSERT_FALSE(quests.reports.empty());
        // The report is the gate's id minus one, not a count of rows: a saved 9999 is played as
        // gate 5 and reported as 4, though only gates 1 and 2 come before it.
        EXPECT_EQ(quests.reports[0],
                  (QuestReport{QuestConst::FUC_TYPE_FINISH_STAGE, played - 1, std::nullopt}))
            << saved;
    }
}

TEST_F(UserDataManagerTest, AHeroOrActionInUseThatTheTablesLackFallsBackToTheFirstOwned) {
    // Hero 2 needs adverts and 4 is free; the player owns 3 and a hero 999 no table has.
    WriteTables({{2, 1, 3}, {3, 2, 2000}, {4, 2, 0}}, {{1, 1, 2}, {2, 2, 0}}, {-1, 1});
    LocalHeroData saved;
    saved.heroList.emplace_back(999, true, false, 0);
    saved.heroList.emplace_back(3, true, false, 0);
    saved.heroActionList.emplace_back(999, true, false, 0);
    saved.mUsedHeroId = 999;
    saved.mUsedHeroActionId = 999;
    pref.SetJsonObject("local_hero_data", saved);
    UserDataManager& m = Start();
    // Table order decides: hero 2 still lacks its adverts, and 3 is owned and stands before the
    // free 4. The record of 999 is unlocked, but that does not help an id the table lacks.
    EXPECT_EQ(m.mLocalHeroData.mUsedHeroId, 3);
    EXPECT_EQ(m.mLocalHeroData.mUsedHeroActionId, 2);
    EXPECT_TRUE(
        Engine::Log::CapturedContains("The saved hero in use 999", Engine::LogLevel::Warning));
    EXPECT_TRUE(Engine::Log::CapturedContains("The saved hero action in use 999",
                                              Engine::LogLevel::Warning));
    // Read back from the store to show that the repaired choice was written, not just corrected in
    // memory.
    const auto stored = pref.GetJsonObject<LocalHeroData>("local_hero_data");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->mUsedHeroId, 3);
    EXPECT_EQ(stored->mUsedHeroActionId, 2);
    EXPECT_EQ(Engine::PlayerPrefs::Store().pendingCount(), 0u);
}

TEST_F(UserDataManagerTest, ExtremeSavedNumbersReadIntoTheirRanges) {
    LocalHeroData heroes;
    heroes.heroList.emplace_back(2, false, false, INT32_MAX);
    heroes.heroActionList.emplace_back(2, false, false, -4);
    heroes.mUsedHeroId = 1;
    heroes.mUsedHeroActionId = 1;
    pref.SetJsonObject("local_hero_data", heroes);
    const int32_t today = UserDataManager::GetToday();
    DailyLimits limits;
    // The values follow the order day, wheel_free, wheel_ad, ad_coin, endless_left.
    limits.limits.push_back({today, INT32_MAX, -7, INT32_MAX, INT32_MIN});
    pref.SetJsonObject("daily_limits", limits);
    // With either negative value, now minus the last login does not fit in 64 bits, so the day
    // check must not rest on that plain subtraction.
    for (const int64_t lastLogin : {INT64_MAX, -INT64_MAX, INT64_MIN}) {
        Restart();
        quests.reports.clear();
        MiscData misc;
        misc.createMills = lastLogin;
        misc.lastLoginMills = lastLogin;
        misc.maxEndlessDis = -3;
        pref.SetJsonObject("misc_data", misc);
        UserDataManager& m = Start();
        const int64_t now = DateTimeUtil::NowMills();
        EXPECT_EQ(m.GetMiscData().lastLoginMills, now) << lastLogin;
        EXPECT_EQ(m.GetMiscData().createMills, now) << lastLogin;
        EXPECT_EQ(m.GetMiscData().maxEndlessDis, 0) << lastLogin;
        // A last login in the far past is a new day; one past the calendar's end is not.
        EXPECT_EQ(quests.Count(QuestConst::FUC_TYPE_CONTINUOUS_LOGIN), lastLogin < 0 ? 1u : 0u)
            << lastLogin;
    }
    UserDataManager& m = UserDataManager::instance();
    EXPECT_EQ(m.GetLocalHeroData(2).watchAdsNum, UserDataManager::MaxSavedCount);
    EXPECT_EQ(m.GetLocalHeroActionData(2).watchAdsNum, 0);
    m.AddHeroWatchAdsNum(2);
    // The ceiling applies when saved data is read, not when adverts are counted. It must lie below
    // INT32_MAX so that counting on from it cannot overflow.
    EXPECT_EQ(m.GetLocalHeroData(2).watchAdsNum, UserDataManager::MaxSavedCount + 1);
    const DailyLimit* day = m.GetLimitToday();
    ASSERT_NE(day, nullptr);
    EXPECT_EQ(day->wheel_free, UserDataManager::MaxSavedCount);
    EXPECT_EQ(day->wheel_ad, 0);
    EXPECT_EQ(day->ad_coin, UserDataManager::MaxSavedCount);
    // This counter has a lower bound of -1, where the other counters stop at 0.
    EXPECT_EQ(day->endless_left, -1);
}

}  // namespace
