// validate-content's checks of the collections: every dance has its card picture and is known
// to every hero model and to the follower, and every quest counts an action the game reports
// and pays an item the item table has.
#include <string>

#include <gtest/gtest.h>

#include "app/Modules.h"
#include "tests/support/ContentCheck.h"
#include "tests/support/TempAssets.h"
#include "tools/validate/ContentValidators.h"

namespace {

// Runs a named content check on one file and compares the text it returns, where an empty string
// means the file passed. The test first checks the shipped tables, before any temporary asset
// exists, and then writes one faulty table per case over the same path and looks for the expected
// message.
std::string Check(const std::string& kind, const std::string& file) {
    return Tests::CheckContent(kind, file);
}

TEST(CollectionContentTest, ValidateContentRefusesDancesNoModelKnowsAndQuestsThatCannotPay) {
    Tobrivanto::App::RegisterComponentTypes();
    EXPECT_EQ(Check("action table", "Configs/RoleActionData.json"), "") << "the shipped dances";
    EXPECT_EQ(Check("quest table", "Configs/QuestData.json"), "") << "the shipped quests";

    struct Case {
        const char* kind;
        const char* file;
        const char* table;
        const char* error;
    };
    // Records are named by zero-based position as well as by id, so the first table's second entry
    // is "record 1 (id 2)". The two quest tables differ only in condition and award: [99, 1] must
    // fail on the action, [24, 8] with item 12345 on the award.
    const Case cases[] = {
        {"action table", "Configs/RoleActionData.json",
         R"([{"id": 1, "name": "A", "role_tex": "action_spin", "category": 2, "parm": 0,
              "description": "", "ani_name": ""},
             {"id": 2, "name": "B", "role_tex": "action_spin", "category": 1, "parm": 2,
              "description": "", "ani_name": "dance_nowhere"}])",
         "record 1 (id 2): field 'ani_name': the model character/retinue has no animation state "
         "'dance_nowhere'"},
        {"action table", "Configs/RoleActionData.json",
         R"([{"id": 1, "name": "A", "role_tex": "action_none", "category": 2, "parm": 0,
              "description": "", "ani_name": "dance_spin"}])",
         "no card picture Tex/RoleAction/action_none.png"},
        {"quest table", "Configs/QuestData.json",
         R"([{"id": 1, "type": 3, "desc": "", "condition": [99, 1], "award": [10000, 1],
              "pre_id": 0, "post_id": 0, "root_id": 0, "open": 1, "overwrite": 1}])",
         "record 0 (id 1): field 'condition': counts action 99, which the game never reports"},
        {"quest table", "Configs/QuestData.json",
         R"([{"id": 1, "type": 3, "desc": "", "condition": [24, 8], "award": [12345, 1],
              "pre_id": 0, "post_id": 0, "root_id": 0, "open": 1, "overwrite": 1}])",
         "field 'award': pays item 12345, which the item table lacks"},
    };
    for (const Case& c : cases) {
        // Constructed inside the loop, so each case writes its table into a TempAssets of its own.
        TestSupport::TempAssets assets;
        assets.Write(c.file, c.table);
        const std::string error = Check(c.kind, c.file);
        // A substring match lets a case leave out the record prefix, as the card picture case
        // does. An empty result fails too, since no expected text is empty.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

}  // namespace
