// The real game booted headless: the quest manager is set up before the item and user-data
// managers, so the first start's login already counts, and a damaged "quest" text does not
// stop the boot.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "game/data/QuestConst.h"
#include "game/data/QuestManager.h"
#include "game/data/RedDotManager.h"
#include "game/data/StateConsts.h"
#include "tests/game/boot/BootFixture.h"
#include "tests/support/GameHarness.h"

using namespace Quorvel::Tobrivanto;
using Engine::Log;

namespace {

// The managers are singletons that outlive a test, so state is reset on both sides. The harness is
// a local of the test body and is therefore gone before the destructor resets again.
class QuestBootTest : public ::testing::Test {
protected:
    QuestBootTest() { BootTests::ResetGameState(); }
    ~QuestBootTest() override { BootTests::ResetGameState(); }
};

TEST_F(QuestBootTest, TheQuestManagerIsSetUpFirstSoTheFirstLoginCounts) {
    TestSupport::GameHarness game;
    ASSERT_TRUE(game.booted());
    game.Seconds(0.5);
    const std::vector<std::string> lines = BootTests::BootLines();
    // Gives the position of a boot line, or lines.size() when the line is absent.
    auto at = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) - lines.begin();
    };
    ASSERT_LT(at("QuestManager.Init"), std::ssize(lines));
    // An absent ItemManager.Init would land at the end and pass here, but then the next check
    // fails, because no position lies beyond the end.
    EXPECT_LT(at("QuestManager.Init"), at("ItemManager.Init"));
    EXPECT_LT(at("ItemManager.Init"), at("UserDataManager.Init"));

    QuestManager& quests = QuestManager::instance();
    EXPECT_EQ(QuestActions::Receiver(), &quests);
    const std::vector<const QuestItemData*> week = quests.GetQuestListByType(QuestConst::TYPE_WEEK);
    ASSERT_FALSE(week.empty());
    EXPECT_EQ(week[0]->value, 1);
    EXPECT_EQ(week[0]->state, StateConsts::CAN_RECEIVE);
    // A count of 1 shows that the single login made just one weekly quest claimable.
    EXPECT_EQ(RedDotManager::instance().GetRedCountByType(QuestConst::TYPE_WEEK), 1);
    const std::string saved = Engine::PlayerPrefs::GetString("quest");
    // The save holds CAN_RECEIVE as the plain number 2, so renumbering the state constants would
    // change the meaning of existing saves.
    EXPECT_NE(saved.find("{\"id\":" + std::to_string(week[0]->id) + ",\"value\":1,\"state\":2}"),
              std::string::npos)
        << saved;
}

TEST_F(QuestBootTest, ADamagedQuestTextIsKeptAndTheQuestsStartAnew) {
    // Booting is held back so that the damaged text is already in the store file when the game
    // first reads it.
    TestSupport::GameHarness game({.boot = false});
    const std::string damaged = R"({"types":[{"type":1,"fresh":0,"items":[{"id":1001,"st)";
    {
        // The inner block ends this store's scope before Boot() runs, so the test does not keep
        // its own handle while the game works on the same file.
        auto store =
            Engine::PrefsStore::Open(Engine::FileSystem::DataPath(Engine::PrefsStore::kFileName));
        store->SetString("quest", damaged);
        ASSERT_TRUE(store->Save());
    }
    ASSERT_TRUE(game.Boot());
    game.Seconds(0.5);
    EXPECT_TRUE(Log::CapturedContains("GameMain: UserDataManager.Init"));
    EXPECT_TRUE(
        Log::CapturedContains("Saved data 'quest' cannot be read", Engine::LogLevel::Error));
    EXPECT_EQ(Engine::PlayerPrefs::GetString("quest.corrupt"), damaged);
    // All three quest types are rebuilt, so the damaged text left no partly filled record behind.
    EXPECT_EQ(QuestManager::instance().types().size(), 3u);
}

}  // namespace
