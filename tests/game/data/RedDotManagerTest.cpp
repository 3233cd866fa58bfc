/*
 * Checks the number of collectable quests kept per quest type by RedDotManager, and the
 * notification raised after a recount. The counts are driven in two ways: through the quest
 * manager, whose saves lead to a recount, and by passing a hand-built list to QuestDataChanged.
 * The manager is a singleton, and redDotRaises from the fixture counts its notifications, so each
 * test reads both after the same action.
 */
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "game/data/QuestConst.h"
#include "tests/game/data/QuestFixture.h"

using namespace Quorvel::Tobrivanto;

namespace {

using RedDotManagerTest = DataTests::QuestFixture;

TEST_F(RedDotManagerTest, BeforeAnyQuestSaveEveryCountIsZero) {
    const RedDotManager& dots = RedDotManager::instance();
    EXPECT_EQ(dots.GetAllQuestCount(), 0);
    for (int32_t type = 1; type <= 3; ++type) {
        EXPECT_EQ(dots.GetRedCountByType(type), 0);
    }
    EXPECT_EQ(redDotRaises, 0);
}

TEST_F(RedDotManagerTest, EveryQuestSaveRecountsTheReadyQuestsAndNotifies) {
    QuestManager& m = Start();
    ItemManager::instance().Init(&pref);
    const RedDotManager& dots = RedDotManager::instance();
    EXPECT_EQ(redDotRaises, 1);  // the first start's save
    EXPECT_EQ(dots.GetAllQuestCount(), 0);

    // Two daily quests and one achievement ready.
    for (int i = 0; i < 3; ++i) {
        m.QuestChange(QuestConst::FUC_TYPE_SUM_STAGE, 1);
    }
    // Each of the five QuestChange calls adds one notification to the one from the start: 1 + 3 +
    // 1 + 1 = 6.
    m.QuestChange(QuestConst::FUC_TYPE_CONSUME_ITEM, int64_t(100), 10000);
    m.QuestChange(QuestConst::FUC_TYPE_BOOM, 2);
    EXPECT_EQ(redDotRaises, 6);
    EXPECT_EQ(dots.GetRedCountByType(QuestConst::TYPE_WEEK), 0);
    EXPECT_EQ(dots.GetRedCountByType(QuestConst::TYPE_DAY), 2);
    EXPECT_EQ(dots.GetRedCountByType(QuestConst::TYPE_ACHIEVE), 1);
    EXPECT_EQ(dots.GetAllQuestCount(), 3);

    // Collecting one saves the quests: its dot goes, with a notification.
    redDotRaises = 0;
    ASSERT_TRUE(m.ReceiveQuest(2001, 1));
    // A lower bound, so a collection that saves more than once also passes.
    EXPECT_GE(redDotRaises, 1);
    EXPECT_EQ(dots.GetRedCountByType(QuestConst::TYPE_DAY), 1);
    EXPECT_EQ(dots.GetAllQuestCount(), 2);
}

TEST_F(RedDotManagerTest, ARecountKeepsTypesItIsNotGivenAndEveryListenerHearsIt) {
    RedDotManager& dots = RedDotManager::instance();
    std::vector<QuestTypeData> types(2);
    types[0].type = QuestConst::TYPE_DAY;
    types[1].type = QuestConst::TYPE_ACHIEVE;
    // Of these states only CAN_RECEIVE is counted, so the day type gives 2, and the single
    // achievement below brings the total to 3.
    for (uint8_t state : {StateConsts::CAN_RECEIVE, StateConsts::RECEIVED, StateConsts::NONE,
                          StateConsts::CAN_RECEIVE}) {
        types[0].items.emplace_back(1).state = state;
    }
    types[1].items.emplace_back(2).state = StateConsts::CAN_RECEIVE;
    dots.QuestDataChanged(&types);
    EXPECT_EQ(dots.GetRedCountByType(QuestConst::TYPE_DAY), 2);
    EXPECT_EQ(dots.GetAllQuestCount(), 3);
    EXPECT_EQ(redDotRaises, 1);

    // A null list is ignored: there is no recount and no notification.
    dots.QuestDataChanged(nullptr);
    EXPECT_EQ(redDotRaises, 1);

    // A failing listener does not keep the next one from its redraw.
    int later = 0;
    Engine::Event<>::Listener failing{[] { throw std::runtime_error("dot"); }};
    Engine::Event<>::Listener counting{[&later] { ++later; }};
    RedDotManager::RedDotQuestCountEvent().Add(failing);
    RedDotManager::RedDotQuestCountEvent().Add(counting);
    // The day type stays in the list without items, which resets its count to 0; the achievement
    // type is absent from the list, so its count stays at 1.
    types.pop_back();
    types[0].items.clear();
    dots.QuestDataChanged(&types);
    EXPECT_EQ(dots.GetRedCountByType(QuestConst::TYPE_DAY), 0);
    EXPECT_EQ(dots.GetRedCountByType(QuestConst::TYPE_ACHIEVE), 1);
    EXPECT_EQ(redDotRaises, 2);
    EXPECT_EQ(later, 1);

    // The listeners are locals while the event is reached statically, so they have to be removed
    // before the test ends. The last recount then still reaches the fixture's counter.
    RedDotManager::RedDotQuestCountEvent().Remove(failing);
    RedDotManager::RedDotQuestCountEvent().Remove(counting);
    dots.QuestDataChanged(&types);
    EXPECT_EQ(later, 1);
    EXPECT_EQ(redDotRaises, 3);
}

}  // namespace
