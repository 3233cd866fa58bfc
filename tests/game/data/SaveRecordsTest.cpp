/*
 * Pins the JSON text of the save records and the rules for reading it back. Records go through
 * SaveJson::ToText and are compared as exact text; in the other direction SaveJson::FromJson fills
 * a record, or returns false with an error text when a value does not fit. One test takes records
 * through the preferences store and a restart. The virtual clock matters as well, because some
 * constructors stamp the current time into a new record.
 */
#include <gtest/gtest.h>

#include "game/data/DailyLimits.h"
#include "game/data/DateTimeUtil.h"
#include "game/data/LocalHeroData.h"
#include "game/data/MiscData.h"
#include "game/data/QuestUserData.h"
#include "game/data/SaveJson.h"
#include "game/data/StateConsts.h"
#include "game/data/UserItemsData.h"
#include "tests/game/data/DataFixture.h"

using namespace Quorvel::Tobrivanto;

namespace {

using SaveRecordsTest = DataTests::DataFixture;

// The comparison is on exact text, so renaming, reordering or adding a field fails here even if
// old saves would still load.
TEST_F(SaveRecordsTest, EveryRecordWritesItsFieldsInDeclarationOrderCompactly) {
    LocalHeroData heroes;
    heroes.heroList.emplace_back(1, true, false, 0);
    heroes.heroList.emplace_back(2, false, true, 3);
    heroes.heroActionList.emplace_back(7, true, true, 1);
    heroes.mUsedHeroId = 1;
    EXPECT_EQ(SaveJson::ToText(heroes),
              R"({"heroList":[{"id":1,"isUnlock":true,"isNew":false,"watchAdsNum":0},)"
              R"({"id":2,"isUnlock":false,"isNew":true,"watchAdsNum":3}],)"
              R"("heroActionList":[{"id":7,"isUnlock":true,"isNew":true,"watchAdsNum":1}],)"
              R"("mUsedHeroId":1,"mUsedHeroActionId":-1})");

    MiscData misc;
    // Both times are set by hand, since the constructor stamps the clock. The second lies one hour
    // and 123 ms after the first, so swapped fields would show.
    misc.createMills = 1767225600000;
    misc.lastLoginMills = 1767229200123;
    misc.maxEndlessDis = 4321;
    EXPECT_EQ(
        SaveJson::ToText(misc),
        R"({"createMills":1767225600000,"lastLoginMills":1767229200123,"maxEndlessDis":4321})");

    DailyLimits limits;
    // Five different values, so two swapped counters would change the text; the -1 shows that a
    // negative counter is written as it stands.
    limits.limits.push_back({20500, 1, 2, 3, -1});
    EXPECT_EQ(
        SaveJson::ToText(limits),
        R"({"limits":[{"day":20500,"wheel_free":1,"wheel_ad":2,"ad_coin":3,"endless_left":-1}]})");

    UserItemsData items;
    items.items.push_back({10000, 300});
    items.items.push_back({10002, 5});
    EXPECT_EQ(SaveJson::ToText(items), R"({"items":[{"id":10000,"n":300},{"id":10002,"n":5}]})");

    QuestUserData quests;
    QuestTypeData day;
    day.type = 2;
    day.fresh = 1767225600000;
    day.items.emplace_back(201);
    day.items.back().value = 4;
    // The state is written as a number: CAN_RECEIVE appears as 2 in the text below.
    day.items.back().state = StateConsts::CAN_RECEIVE;
    quests.types.push_back(day);
    EXPECT_EQ(
        SaveJson::ToText(quests),
        R"({"types":[{"type":2,"fresh":1767225600000,"items":[{"id":201,"value":4,"state":2}]}]})");

    // Empty lists are written as [] rather than left out, and a hero or action not yet chosen is
    // written as -1.
    EXPECT_EQ(SaveJson::ToText(LocalHeroData{}),
              R"({"heroList":[],"heroActionList":[],"mUsedHeroId":-1,"mUsedHeroActionId":-1})");
    EXPECT_EQ(SaveJson::ToText(DailyLimits{}), R"({"limits":[]})");
}

TEST_F(SaveRecordsTest, ConstructorsStampTheVirtualClock) {
    SetLocalNow(2026, 1, 1, 0, 0);
    // The virtual clock does not move between these calls, so the stamps can be compared for
    // equality.
    const int64_t now = DateTimeUtil::NowMills();
    EXPECT_EQ(now, 1767225600000);  // UTC+0: the Unix time of 2026-01-01
    EXPECT_EQ(MiscData().createMills, now);
    EXPECT_EQ(QuestTypeData(3).fresh, now);
    // Without a type the constructor leaves fresh at 0 instead of stamping the clock.
    EXPECT_EQ(QuestTypeData().fresh, 0);
    EXPECT_EQ(QuestItemData(9).state, StateConsts::NONE);
}

TEST_F(SaveRecordsTest, RecordsSurviveTheStoreAndARestart) {
    QuestUserData quests;
    quests.types.emplace_back(1);
    quests.types[0].items.emplace_back(101);
    // 2^31 + 5 = 2147483653 does not fit a signed 32-bit integer, so narrowing the value anywhere
    // on the way to the store and back would show in the last check.
    quests.types[0].items[0].value = (int64_t(1) << 31) + 5;
    quests.types[0].items[0].state = StateConsts::CAN_RECEIVE;
    pref.SetJsonObject("quest", quests);
    // A record holding nothing but defaults has to come back as a record with empty lists, not as
    // a missing one.
    pref.SetJsonObject("local_hero_data", LocalHeroData{});
    ASSERT_TRUE(pref.Save());
    Restart();

    const auto heroes = pref.GetJsonObject<LocalHeroData>("local_hero_data");
    ASSERT_TRUE(heroes);
    EXPECT_TRUE(heroes->heroList.empty());
    EXPECT_TRUE(heroes->heroActionList.empty());
    EXPECT_EQ(heroes->mUsedHeroId, -1);
    EXPECT_EQ(heroes->mUsedHeroActionId, -1);
    const auto read = pref.GetJsonObject<QuestUserData>("quest");
    ASSERT_TRUE(read);
    // Comparing the two texts covers all written fields at once, without a field-by-field list to
    // maintain.
    EXPECT_EQ(SaveJson::ToText(*read), SaveJson::ToText(quests));
    EXPECT_EQ(read->types[0].items[0].value, 2147483653);
}

TEST_F(SaveRecordsTest, AbsentFieldsKeepDefaultsUnknownFieldsAreIgnoredNullListsReadEmpty) {
    // mUsedHeroActionId is absent here and has to stay at -1. The single action gives just its id,
    // so defaults also have to hold inside list elements.
    const auto j = SaveJsonValue::parse(
        R"({"heroList":null,"mUsedHeroId":4,"addedLater":{"x":[1,2]},"heroActionList":[{"id":2}]})");
    LocalHeroData record;
    std::string error;
    ASSERT_TRUE(SaveJson::FromJson(j, record, error)) << error;
    EXPECT_TRUE(record.heroList.empty());
    EXPECT_EQ(record.mUsedHeroId, 4);
    EXPECT_EQ(record.mUsedHeroActionId, -1);
    ASSERT_EQ(record.heroActionList.size(), 1u);
    EXPECT_EQ(record.heroActionList[0].id, 2);
    EXPECT_FALSE(record.heroActionList[0].isUnlock);
}

TEST_F(SaveRecordsTest, TextsThatDoNotFitTheirRecordAreRefusedWithThePath) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Paths start with a dot and show list positions in brackets, counted from 0. 2147483648 is
    // one above the largest int32_t and -2147483649 one below the smallest, so both limits are
    // tried from outside. 2.5 is refused, not rounded.
    const Case cases[] = {
        {R"([1,2])", "expected an object, got array"},
        {R"({"heroList":5})", ".heroList: expected an array, got number"},
        {R"({"heroList":[{"id":1,"isUnlock":1}]})",
         ".heroList[0].isUnlock: expected true or false"},
        {R"({"heroList":[7]})", ".heroList[0]: expected an object, got number"},
        {R"({"mUsedHeroId":"3"})", ".mUsedHeroId: expected an integer, got string"},
        {R"({"mUsedHeroId":2.5})", ".mUsedHeroId: expected an integer, got number"},
        {R"({"mUsedHeroId":2147483648})", ".mUsedHeroId: the number 2147483648 is out of range"},
        {R"({"heroActionList":[{"watchAdsNum":-2147483649}]})", "out of range"},
    };
    for (const Case& c : cases) {
        // A new record for each case, so whatever a refused text may have filled in cannot carry
        // over to the next.
        LocalHeroData record;
        std::string error;
        EXPECT_FALSE(SaveJson::FromJson(SaveJsonValue::parse(c.text), record, error)) << c.text;
        // A substring search, so a case may give just a fragment of the message, as the last one
        // does.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " gave " << error;
    }
    QuestItemData quest;
    std::string error;
    // The state has to fit 0 to 255: 256 and -1 are refused and 255 is taken. 18446744073709551615
    // is 2^64 - 1, too large for a signed 64-bit value, while the smallest such value is accepted.
    EXPECT_FALSE(SaveJson::FromJson(SaveJsonValue::parse(R"({"state":256})"), quest, error));
    EXPECT_FALSE(SaveJson::FromJson(SaveJsonValue::parse(R"({"state":-1})"), quest, error));
    EXPECT_FALSE(SaveJson::FromJson(SaveJsonValue::parse(R"({"value":18446744073709551615})"),
                                    quest, error));
    EXPECT_TRUE(SaveJson::FromJson(
        SaveJsonValue::parse(R"({"state":255,"value":-9223372036854775808})"), quest, error));
    EXPECT_EQ(quest.state, 255);
    EXPECT_EQ(quest.value, INT64_MIN);
}

}  // namespace
