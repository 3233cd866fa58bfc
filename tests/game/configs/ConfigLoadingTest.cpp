// Loading the ten tables through the engine's resources: the game's own content, the quest
// indexes, and the clear error a broken table gives.
#include <fstream>
#include <functional>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/ContentError.h"
#include "engine/core/FileSystem.h"
#include "game/configs/GameConfigs.h"
#include "game/configs/GameConsts.h"
#include "tests/support/TempAssets.h"

using namespace Quorvel::Tobrivanto;
using namespace Quorvel::Tobrivanto::Configs;

namespace {

class ConfigLoadingTest : public ::testing::Test {
protected:
    // The tables are held in one instance for the whole process. Without the reset a test could
    // see tables loaded by an earlier test instead of the ones it writes.
    void SetUp() override { GameConfigs::Reset(); }
    // Drops the tables a test loaded from its temporary folder, so they do not reach whatever runs
    // next in this process.
    void TearDown() override { GameConfigs::Reset(); }
};

TEST_F(ConfigLoadingTest, TheGamesContentLoadsWithEverythingTheGameLooksUp) {
    const GameConfigs& c = GameConfigs::instance();
    EXPECT_TRUE(GameConfigs::IsLoaded());
    // A second access must return the same object. The reference c and the row pointers taken from
    // it stay usable only as long as the instance is not loaded anew or reset.
    EXPECT_EQ(&GameConfigs::instance(), &c);
    for (int id : {GameConsts::CASH_GOLD_ID, GameConsts::CASH_DIAMOND_ID, GameConsts::ITEM_HEART}) {
        EXPECT_NE(c.ItemData().Get(id), nullptr) << id;
    }
    const GeneralConfigItem* url = c.GeneralConfigData().Get("LeaderboardUrl");
    ASSERT_NE(url, nullptr);
    EXPECT_EQ(url->content().value_or(""), "http://127.0.0.1:8765/leaderboard");
    const GeneralConfigItem* rename = c.GeneralConfigData().Get("ChangeNameConsume");
    ASSERT_NE(rename, nullptr);
    // The size is asserted fatally because the first element is read right after it.
    ASSERT_EQ(rename->contents().size(), 2u);
    // The first element is an item id written as text, so it is converted before the lookup; text
    // that is not a number makes stoi throw and fails the test.
    EXPECT_NE(c.ItemData().Get(std::stoi(rename->contents()[0])), nullptr);
    const GeneralConfigItem* fresh = c.GeneralConfigData().Get("QuestFreshDay");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->contents().size(), 3u);

    // Every hero names skills that exist, and its base skill fires a bullet.
    ASSERT_FALSE(c.RoleData().items().empty());
    for (const RoleDataItem& hero : c.RoleData().items()) {
        const SkillDataItem* base = c.SkillData().Get(hero.skill());
        ASSERT_NE(base, nullptr) << hero.ToString();
        // Zero and negative durations both pass; a base skill just may not have a positive one.
        EXPECT_LE(base->duration(), 0.f);
        // The bullet can be null in the table, and value_or treats that like an empty name, so
        // both fail.
        EXPECT_FALSE(base->bullet().value_or("").empty());
        EXPECT_GT(base->bullet_interval(), 0.f);
        EXPECT_NE(c.SkillData().Get(hero.skill_sprint()), nullptr) << hero.ToString();
    }
    // Fatal, because front() on an empty table is undefined.
    ASSERT_FALSE(c.GateData().items().empty());
    EXPECT_FALSE(c.GateData().items().front().stages().empty());
    EXPECT_EQ(c.BlockData().Get(5).size(), 1u);
    EXPECT_EQ(c.EndlessLevelData().Get(1)->id(), 1);
    EXPECT_FALSE(c.QuestTypeDicData().empty());
}

TEST_F(ConfigLoadingTest, QuestIndexesKeepTableOrderAndOnlyChainHeadsAsRoots) {
    // The folder has to be filled before the first call to instance(), which does the loading;
    // SetUp has already dropped any tables loaded earlier.
    TestSupport::TempAssets assets;
    assets.Write("Configs/QuestData.json", R"([
      {"id": 1, "type": 2, "desc": "a", "condition": [13, 3], "award": [10000, 1], "pre_id": 0,
       "post_id": 0, "root_id": 0, "open": 1, "overwrite": 0},
      {"id": 2, "type": 2, "desc": "b", "condition": [13, 5], "award": [10000, 1], "pre_id": 0,
       "post_id": 0, "root_id": 9, "open": 1, "overwrite": 0},
      {"id": 3, "type": 3, "desc": "c", "condition": [12], "award": [10000, 1], "pre_id": 0,
       "post_id": 0, "root_id": 3, "open": 1, "overwrite": 0}])");
    const GameConfigs& c = GameConfigs::instance();
    // A key that is not in the index gives an empty list, so a missing entry shows up as a
    // readable difference and not as a read past the end.
    auto ids = [](const GameConfigs::QuestIndex& index, int key) {
        std::vector<int> out;
        if (auto it = index.find(key); it != index.end()) {
            for (const QuestDataItem* q : it->second) {
                out.push_back(q->id());
            }
        }
        return out;
    };
    // Quests 1 and 2 share type 2 and have to appear in the order of their rows.
    EXPECT_EQ(ids(c.QuestTypeDicData(), 2), (std::vector<int>{1, 2}));
    // The key of this index is the first number of the condition: [13, 3] and [13, 5] both file
    // under 13, and [12] under 12.
    EXPECT_EQ(ids(c.QuestFuncTypeDicData(), 13), (std::vector<int>{1, 2}));
    // Quest 1 has root_id 0 and quest 3 names itself, and both count as roots. Quest 2 names 9,
    // another quest, so it is left out here although it is in the full index of its type.
    EXPECT_EQ(ids(c.QuestTypeRootDicData(), 2), (std::vector<int>{1}));
    EXPECT_EQ(ids(c.QuestTypeRootDicData(), 3), (std::vector<int>{3}));
    EXPECT_EQ(ids(c.QuestFuncTypeDicData(), 12), (std::vector<int>{3}));
    EXPECT_EQ(c.QuestTypeDicData().size(), 2u);
}

// One broken table and the error it must give. The path and the field have to match exactly, the
// message only in part. A null text leaves just BuffData absent; for BlockData, QuestData and
// ItemData the loop fills in a longer text.
struct BrokenCase {
    const char* table;
    const char* text;  // null: the table is absent
    const char* treePath;
    const char* field;
    const char* message;
};

// The fields of a valid block record apart from its id, so that the two rows built from it differ
// in the id alone.
const char* kBlock = R"("type": 1, "block_name": "b")";

TEST_F(ConfigLoadingTest, ABrokenTableIsAnErrorNamingTableRecordAndField) {
    const std::string b = kBlock;
    // Both records are valid by themselves; the error is that 1 follows 2.
    const std::string blocks = "[{\"id\": 2, " + b + "}, {\"id\": 1, " + b + "}]";
    const std::string quest =
        R"([{"id": 5, "type": 2, "desc": "d", "condition": [], "award": [10000, 1], "pre_id": 0,
           "post_id": 0, "root_id": 0, "open": 1, "overwrite": 0}])";
    // The path names the record's id once that has been read, so an error in the id field itself
    // says plain "record 0". 4294967296 is 2 to the power of 32, one more than 32 bits can hold,
    // and serves both as an id and as a colour. In byte order the capital B (66) comes before the
    // small b (98), so the pair 'b', 'B' descends.
    const BrokenCase cases[] = {
        {"BuffData", nullptr, "", "", "the table is missing"},
        {"ItemData", "[{\"id\": 1,", "[0].id", "id", "not valid JSON"},
        {"ItemData", "{\"id\": 1}", "", "", "expected an array of records, got object"},
        {"BlockData", "[3]", "record 0", "", "expected a record (an object), got number"},
        {"BlockData", "[{\"id\": 1, \"type\": 1}]", "record 0 (id 1)", "block_name", "missing"},
        {"BlockData", "[{\"id\": 1, \"type\": \"item\", \"block_name\": \"b\"}]", "record 0 (id 1)",
         "type", "expected an integer, got string"},
        {"BlockData", "[{\"id\": 1, \"type\": 1, \"block_name\": 7}]", "record 0 (id 1)",
         "block_name", "expected a string or null, got number"},
        {"BlockData", "[{\"id\": 1, \"type\": 1, \"block_name\": \"b\", \"blockname\": \"b\"}]",
         "record 0 (id 1)", "blockname", "unknown field"},
        {"BlockData", R"([{"id": 4294967296, "type": 1, "block_name": "b"}])", "record 0", "id",
         "outside the range of a 32-bit integer"},
        {"BlockData", R"([{"id": 1.5, "type": 1, "block_name": "b"}])", "record 0", "id",
         "expected an integer, got number"},
        {"BlockData", nullptr, "record 1 (id 1)", "id", "ids must ascend: 1 follows 2"},
        {"ItemData", nullptr, "record 1 (id 10000)", "id", "id 10000 appears twice"},
        {"GeneralConfig",
         R"([{"id": "b", "content": "", "contents": []}, {"id": "B", "content": "", "contents": []}])",
         "record 1 (id B)", "id", "ids must ascend in byte order: 'B' follows 'b'"},
        {"GeneralConfig", R"([{"id": null, "content": "", "contents": []}])", "record 0", "id",
         "expected a string, got null"},
        {"EndlessLevelData",
         R"([{"id": 1, "blocks": ["1#2#2", 3], "connectdis": 2, "mindis": 1, "maxdis": 2,
             "itemcount": 1, "startdis": 0}])",
         "record 0 (id 1)", "blocks[1]", "expected a string, got number"},
        {"EndlessLevelData",
         R"([{"id": 1, "blocks": [], "connectdis": 1e300, "mindis": 1, "maxdis": 2,
             "itemcount": 1, "startdis": 0}])",
         "record 0 (id 1)", "connectdis", "outside the range of a 32-bit float"},
        {"GateData",
         R"([{"id": 1, "name": "1", "scene": "S", "theme_color_1": 4294967296,
             "theme_emission_1": 0, "theme_color_2": 0, "theme_emission_2": 0,
             "gate_icon_type": 0, "gate_tip": "", "unlock": "", "stages": []}])",
         "record 0 (id 1)", "theme_color_1", "expected a colour packed as 0xRRGGBBAA"},
        {"QuestData", nullptr, "record 0 (id 5)", "condition", "needs at least one element"},
    };
    for (const BrokenCase& c : cases) {
        // The folder lives for one pass of the loop, so a broken table is gone before the next
        // case writes its own.
        TestSupport::TempAssets assets;
        const std::string table = c.table;
        const std::string path = "Configs/" + table;
        // A std::string may not be built from a null pointer, so a null text becomes an empty one
        // first.
        std::string text = c.text ? c.text : "";
        if (c.text == nullptr && table == "BlockData") {
            text = blocks;
        } else if (c.text == nullptr && table == "QuestData") {
            text = quest;
        } else if (c.text == nullptr && table == "ItemData") {
            const char* item =
                R"({"id": 10000, "name": "", "type": 2, "icon": "", "model": "", "other_type": 0,
                    "other_id": 0, "other_amount": 0, "gift_weight": 0})";
            // The same record twice: each copy is valid, and the second one repeats the id.
            text = std::string("[") + item + "," + item + "]";
        }
        if (c.text == nullptr && table == "BuffData") {
            // Only this folder: the game's own tables must not stand in for the missing one.
            for (const std::string& other : GameConfigs::TablePaths()) {
                if (other != path) {
                    assets.Write(other + ".json", *Engine::FileSystem::ReadAsset(other + ".json"));
                }
            }
            // Replaces the list of asset folders with this one, and so has to come after the
            // copying, which still reads from the shipped content.
            Engine::FileSystem::SetAssetRoots({assets.dir()});
        } else {
            assets.Write(path + ".json", text);
        }
        try {
            GameConfigs::instance();
            // Reached only when the load did not throw. An exception of another type is not caught
            // here and fails the test too.
            ADD_FAILURE() << path << " loaded: " << text;
        } catch (const Engine::ContentError& e) {
            EXPECT_EQ(e.file(), path);
            EXPECT_EQ(e.treePath(), c.treePath) << e.what();
            EXPECT_EQ(e.field(), c.field) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        // A failed load must leave no instance behind. The loop relies on it: there is no reset
        // between the cases, so a leftover instance would keep the next broken table from being
        // read.
        EXPECT_FALSE(GameConfigs::IsLoaded());
        // Each table can be checked on its own, as the content validator does.
        if (c.text != nullptr || table != "BuffData") {
            EXPECT_THROW(GameConfigs::ValidateTable(path, text), Engine::ContentError);
        }
    }
    // Once the content is whole again, the next access loads.
    EXPECT_NO_THROW(GameConfigs::instance());
    // A name that belongs to no table is an error even though an empty array is well formed.
    EXPECT_THROW(GameConfigs::ValidateTable("Configs/Nothing", "[]"), Engine::ContentError);
}

// The real table `name` ("GateData"), changed by `edit`, as its JSON text.
std::string EditedTable(const std::string& name, const std::function<void(nlohmann::json&)>& edit) {
    std::ifstream in(std::string(TOBRIVANTO_SOURCE_DIR) + "/assets/Configs/" + name + ".json");
    nlohmann::json table = nlohmann::json::parse(in);
    edit(table);
    return table.dump();
}

// Removes the first row with this id and leaves the table as it was if there is none. The id is a
// JSON value, so numbers such as 10000 and text such as "QuestFreshDay" both work.
void Erase(nlohmann::json& table, const nlohmann::json& id) {
    for (auto it = table.begin(); it != table.end(); ++it) {
        if ((*it)["id"] == id) {
            table.erase(it);
            // Erasing invalidates the iterator, so the loop must not go on after it.
            return;
        }
    }
}

TEST_F(ConfigLoadingTest, WhatTheTablesNameMustExist) {
    using Json = nlohmann::json;
    // One edit to a shipped table, a part of the problem text it must cause, and whether that
    // problem has to be marked as refusing the content.
    struct Case {
        const char* table;
        std::function<void(Json&)> edit;
        const char* expected;
        bool refuses;
    };
    // The edits pick rows by position, such as t[8], and the expected texts name the ids found
    // there. Inserting or moving rows in the shipped tables means updating these cases. An
    // unusable leaderboard address or a malformed block entry is reported without refusing; a
    // missing scene, skill, bullet or currency refuses.
    const Case cases[] = {
        {"GateData", [](Json& t) { t[0]["scene"] = "Nowhere"; },
         "Configs/GateData: record 0 (id 1): field 'scene': names the scene 'Nowhere'", true},
        {"GateData", [](Json& t) { t = Json::array(); }, "the gate table has no gate", true},
        {"RoleData", [](Json& t) { t[1]["skill"] = 999; },
         "Configs/RoleData: record 1 (id 2): field 'skill': names skill 999", true},
        {"RoleData", [](Json& t) { t[0]["skill_sprint"] = 998; }, "field 'skill_sprint'", true},
        {"RoleData", [](Json& t) { t[0]["speed"] = -1; }, "field 'speed': a hero cannot run", true},
        {"SkillData", [](Json& t) { t[0]["bullet"] = "laser"; },
         "field 'bullet': names the bullet 'laser'", true},
        {"SkillData", [](Json& t) { t[4]["crash_bullet"] = "ram"; }, "field 'crash_bullet'", true},
        {"BuffData", [](Json& t) { t[8]["param_str"] = "boulder"; },
         "field 'param_str': names the bullet 'boulder'", true},
        {"ItemData", [](Json& t) { Erase(t, 10000); }, "the currency 10000 is missing", true},
        {"GeneralConfig", [](Json& t) { Erase(t, "QuestFreshDay"); }, "'QuestFreshDay'", true},
        {"GeneralConfig",
         [](Json& t) {
             for (Json& row : t) {
                 if (row["id"] == "LeaderboardUrl") {
                     row["content"] = "leaderboard here";
                 }
             }
         },
         "'leaderboard here' is not an http(s) address", false},
        {"GeneralConfig", [](Json& t) { Erase(t, "LeaderboardUrl"); },
         "the leaderboard's address is missing", false},
        {"EndlessLevelData",
         [](Json& t) {
             // A block entry has three parts, as in "1#2#2". The first entry here has two and is
             // the one reported, which is why the expected text names blocks[0].
             t[0]["blocks"] = {"1#2", "1#2#2"};
         },
         "Configs/EndlessLevelData: record 0 (id 1): field 'blocks[0]': '1#2' is not", false},
        {"EndlessLevelData", [](Json& t) { t[1]["blocks"][0] = "x#y#z"; }, "'x#y#z' is not", false},
        {"EndlessLevelData", [](Json& t) { t[1]["blocks"][1] = "9#1#1"; },
         "'9#1#1' names block group 9", false},
        {"EndlessLevelData", [](Json& t) { t = Json::array(); }, "no level 1", true},
        {"BlockData", [](Json& t) { t = Json::array(); }, "the endless mode has no blocks", true},
    };
    // The shipped tables must give no problems at all, otherwise a problem found below might not
    // come from the edit.
    EXPECT_TRUE(GameConfigs::instance().CheckReferences().empty()) << "the shipped content";
    for (const Case& c : cases) {
        TestSupport::TempAssets assets;
        assets.Write(std::string("Configs/") + c.table + ".json", EditedTable(c.table, c.edit));
        // Load() reads the tables afresh. The check above has already filled the shared instance,
        // so instance() would return the shipped tables and not the edited one.
        const auto problems = GameConfigs::Load()->CheckReferences();
        bool found = false;
        for (const ConfigProblem& problem : problems) {
            // One edit may cause several problems. Those without the expected text are passed
            // over, and at least one has to contain it.
            if (std::string(problem.error.what()).find(c.expected) != std::string::npos) {
                found = true;
                EXPECT_EQ(problem.refuses, c.refuses) << problem.error.what();
            }
        }
        EXPECT_TRUE(found) << c.expected;
    }
}

}  // namespace
