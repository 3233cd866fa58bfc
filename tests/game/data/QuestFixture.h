/*
 * Gives quest tests a known starting point by writing small config tables and dropping the
 * singleton managers before and after each test. A test calls Start() to initialise the quest
 * manager over pref, reports progress, and inspects the outcome through Record(), Stored(), popups
 * and redDotRaises. RestartQuests() swaps in a new store and new managers, so what a test reads
 * afterwards has to come from saved data.
 */
#pragma once

// The quest tests' ground: the data fixture with a small quest table and refresh periods of
// the test's own, fresh quest and red-dot managers, a counter of red-dot notifications and a
// recorder of the reward popups opened.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/data/QuestManager.h"
#include "game/data/RedDotManager.h"
#include "game/data/StateConsts.h"
#include "tests/game/data/DataFixture.h"

namespace DataTests {

// Construction writes the tables but does not initialise the quest manager. That leaves a test
// free to set the clock, the saved text or another table before it calls Start().
class QuestFixture : public DataFixture {
protected:
    // Seven sign-in days (award 100 × day of gold), then daily and achievement quests.
    static constexpr const char* kQuests = R"([
  {"id": 1001, "type": 1, "desc": "Day {0}", "condition": [11, 1], "award": [10000, 100], "pre_id": 0, "post_id": 0, "root_id": 0, "open": 1, "overwrite": 0},
  {"id": 1002, "type": 1, "desc": "Day {0}", "condition": [11, 2], "award": [10000, 200], "pre_id": 0, "post_id": 0, "root_id": 0, "open": 1, "overwrite": 0},
  {"id": 1003, "type": 1, "desc": "Day {0}", "condition": [11, 3], "award": [10000, 300], "pre_id": 0, "post_id": 0, "root_id": 0, "open": 1, "overwrite": 0},
  {"id": 1004, "type": 1, "desc": "Day {0}", "condition": [11, 4], "award": [10000, 400], "pre_id": 0, "post_id": 0, "root_id": 0, "open": 1, "overwrite": 0},
  {"id": 1005, "type": 1, "desc": "Day {0}", "condition": [11, 5], "award": [10000, 500], "pre_id": 0, "post_id": 0, "root_id": 0, "open": 1, "overwrite": 0},
  {"id": 1006, "type": 1, "desc": "Day {0}", "condition": [11, 6], "award": [10000, 600], "pre_id": 0, "post_id": 0, "root_id": 0, "open": 1, "overwrite": 0},
  {"id": 1007, "type": 1, "desc": "Day {0}", "condition": [11, 7], "award": [10000, 700], "pre_id": 0, "post_id": 0, "root_id": 0, "open": 1, "overwrite": 0},
  {"id": 2001, "type": 2, "desc": "Win {0} gates", "condition": [13, 3], "award": [10000, 200], "pre_id": 0, "post_id": 0, "root_id": 0, "open": 1, "overwrite": 0},
  {"id": 2002, "type": 2, "desc": "Spend {0} gold", "condition": [20, 100, 10000], "award": [10001, 2], "pre_id": 0, "post_id": 0, "root_id": 0, "open": 1, "overwrite": 0},
  {"id": 2003, "type": 2, "desc": "Spend {0} diamonds", "condition": [20, 100, 10001], "award": [10000, 50], "pre_id": 0, "post_id": 0, "root_id": 0, "open": 1, "overwrite": 0},
  {"id": 3001, "type": 3, "desc": "Clear {0} gates", "condition": [12, 10], "award": [10001, 10], "pre_id": 0, "post_id": 0, "root_id": 0, "open": 1, "overwrite": 1},
  {"id": 3002, "type": 3, "desc": "Blow up {0} bombs", "condition": [18, 2], "award": [10002, 1], "pre_id": 0, "post_id": 0, "root_id": 0, "open": 1, "overwrite": 0}
])";

    QuestFixture() {
        Forget();
        // Periods are matched to quest types by position: type 1 refreshes after 7 days, type 2
        // after 1 day, and the 0 for type 3 means never.
        WriteQuests(kQuests, {"7", "1", "0"});
        Quorvel::Tobrivanto::QuestManager::SetRewardPopupOpener(
            [this](int32_t itemId, int64_t amount) { popups.emplace_back(itemId, amount); });
        RedDotManager::RedDotQuestCountEvent().Add(countListener);
        // Log lines from the setup itself must not count in a test's log checks.
        Engine::Log::ClearCaptured();
    }
    // The popup opener and the listener both capture this and are registered in static places, so
    // they are taken out before the members they write to are destroyed.
    ~QuestFixture() override {
        RedDotManager::RedDotQuestCountEvent().Remove(countListener);
        Quorvel::Tobrivanto::QuestManager::SetRewardPopupOpener(nullptr);
        Forget();
    }

    /// Replaces the quest table and the "QuestFreshDay" periods (null: no such setting).
    void WriteQuests(const std::string& table, const std::vector<std::string>* periods) {
        // The array stays open here so that a second entry can be appended; the closing bracket is
        // added when the file is written.
        std::string general = R"([{"id": "ChangeNameConsume", "content": "", "contents": []})";
        if (periods != nullptr) {
            general += R"(, {"id": "QuestFreshDay", "content": "", "contents": [)";
            for (size_t i = 0; i < periods->size(); ++i) {
                // Periods 7 and 1 become "7", "1": the first gets just an opening quote, later
                // ones a comma before it.
                general += (i ? ", \"" : "\"") + (*periods)[i] + "\"";
            }
            general += "]}";
        }
        assets.Write("Configs/QuestData.json", table);
        assets.Write("Configs/GeneralConfig.json", general + "]");
        // Resetting after both files are written makes the next config access load the new pair
        // together.
        Quorvel::Tobrivanto::GameConfigs::Reset();
    }
    // Lets callers pass a braced list; the pointer form remains for the case without the setting.
    void WriteQuests(const std::string& table, const std::vector<std::string>& periods) {
        WriteQuests(table, &periods);
    }

    // Works once per manager instance, because a second Init throws. Use RestartQuests() to start
    // again within a test.
    Quorvel::Tobrivanto::QuestManager& Start() {
        auto& m = Quorvel::Tobrivanto::QuestManager::instance();
        m.Init(&pref);
        return m;
    }
    /// A restart of the game as far as the quests go: a new store and new managers.
    Quorvel::Tobrivanto::QuestManager& RestartQuests() {
        Restart();
        // The old manager has to go before Start(), since Init is refused on an instance that
        // already has its store.
        Forget();
        return Start();
    }

    // A missing record fails the test but yields a placeholder with id -1, so the remaining checks
    // still run instead of dereferencing null. Look a record up again after RestartQuests(), which
    // replaces the manager.
    const Quorvel::Tobrivanto::QuestItemData& Record(int32_t id) {
        const auto* item = Quorvel::Tobrivanto::QuestManager::instance().GetQuestItemData(id);
        static const Quorvel::Tobrivanto::QuestItemData none(-1);
        EXPECT_NE(item, nullptr) << "quest " << id << " has no record";
        return item ? *item : none;
    }
    // The raw JSON under the quest key, for checks on the exact saved form.
    std::string Stored() { return Engine::PlayerPrefs::GetString("quest"); }

    // One entry for each popup opened, as item id and the total amount paid.
    std::vector<std::pair<int32_t, int64_t>> popups;
    // Starting the manager already saves and so raises the event; a test sets this to zero before
    // it measures.
    int redDotRaises = 0;

private:
    static void Forget() {
        Quorvel::Tobrivanto::QuestManager::ResetInstance();
        RedDotManager::ResetInstance();
    }

    // Kept as a member because the same listener object must be handed to both Add and Remove.
    Engine::Event<>::Listener countListener{[this] { ++redDotRaises; }};
};

}  // namespace DataTests
