// Look-ups, record texts and indexes of the configuration tables, on small tables written
// for each case.
#include <gtest/gtest.h>

#include "engine/core/ContentError.h"
#include "game/configs/GameConfigs.h"

using namespace Quorvel::Tobrivanto;
using namespace Quorvel::Tobrivanto::Configs;

namespace {

// Builds the JSON text of a BlockData table from pairs of id and name, in the order given. {{4,
// "a"}, {5, "x"}} becomes two records of type 1 with a comma between them. Names are pasted in
// without escaping, so they must hold no quotes or backslashes.
std::string Blocks(std::initializer_list<std::pair<int, const char*>> rows) {
    std::string s = "[";
    for (const auto& [id, name] : rows) {
        // The text starts as a lone bracket of length 1, so a greater length means that a row is
        // already there and a comma is due.
        s += (s.size() > 1 ? "," : "") + std::string("{\"id\":") + std::to_string(id) +
             ",\"type\":1,\"block_name\":\"" + name + "\"}";
    }
    return s + "]";
}

// Builds an ItemData table whose names derive from the ids, 7 giving "n7", so that a test can tell
// whether a found row is the right one. Ids must be passed in ascending order without repeats, or
// parsing refuses the table.
std::string Items(std::initializer_list<int> ids) {
    std::string s = "[";
    for (int id : ids) {
        s += (s.size() > 1 ? "," : "") + std::string("{\"id\":") + std::to_string(id) +
             ",\"name\":\"n" + std::to_string(id) +
             "\",\"type\":2,\"icon\":null,\"model\":\"\",\"other_type\":0,\"other_id\":0,"
             "\"other_amount\":0,\"gift_weight\":0}";
    }
    return s + "]";
}

// Runs the look-up on tables of zero, one, two and seven rows, where a search over sorted ids is
// most likely to go wrong at its ends.
TEST(ConfigTablesTest, GetFindsEveryIdAndNothingElse) {
    struct Case {
        // An initializer_list does not own its elements. Here they live as long as the cases
        // array, which is initialised directly from braces; a Case copied somewhere longer-lived
        // would be left pointing at dead storage.
        std::initializer_list<int> ids;
        std::vector<int> absent;
    };
    // The absent ids lie below the first row, above the last and in the gaps between. In the last
    // table these are -4, then -1, 1, 5 and 9999, then 10003. Negative ids and zero are ordinary
    // ids here.
    const Case cases[] = {
        {{}, {0, 1, -1}},
        {{7}, {6, 8, 0}},
        {{1, 2}, {0, 3}},
        {{-3, 0, 4, 9, 10000, 10001, 10002}, {-4, -1, 1, 5, 9999, 10003}},
    };
    for (const Case& c : cases) {
        const ItemData table = ItemData::Parse(Items(c.ids), "Configs/ItemData");
        // Stops the test if rows were lost in parsing, since the look-ups below would then fail
        // for the wrong reason.
        ASSERT_EQ(table.items().size(), c.ids.size());
        for (int id : c.ids) {
            const ItemDataItem* item = table.Get(id);
            ASSERT_NE(item, nullptr) << id;
            EXPECT_EQ(item->id(), id);
            // Checks the content as well as the id, so a row whose fields were mixed up with a
            // neighbour's does not pass.
            EXPECT_EQ(*item->name(), "n" + std::to_string(id));
        }
        for (int id : c.absent) {
            EXPECT_EQ(table.Get(id), nullptr) << id;
        }
    }
}

// Block ids may repeat, unlike item ids, and rows with the same id form a group. One form of Get
// appends the group to the caller's list and returns how many rows it added; the other returns the
// group as a new list.
TEST(ConfigTablesTest, BlockGroupsComeWholeInTableOrderWhereverTheSearchLands) {
    // The group of three sits at the start, in the middle and at the end, so that the search
    // first meets a different row of it each time.
    const std::string tables[] = {
        Blocks({{4, "a"}, {4, "b"}, {4, "c"}, {5, "x"}, {6, "y"}, {7, "z"}, {8, "w"}}),
        Blocks({{1, "x"}, {4, "a"}, {4, "b"}, {4, "c"}, {6, "y"}}),
        Blocks({{1, "x"}, {2, "y"}, {3, "z"}, {3, "w"}, {4, "a"}, {4, "b"}, {4, "c"}}),
        Blocks({{4, "a"}, {4, "b"}, {4, "c"}}),
    };
    for (const std::string& text : tables) {
        const BlockData blocks = BlockData::Parse(text, "Configs/BlockData");
        std::vector<const BlockDataItem*> list;
        // A copy, so its address differs from that of every row in the table. Finding it still in
        // first place shows that Get appends to the list and does not clear it.
        const BlockDataItem sentinel = blocks.items().front();
        list.push_back(&sentinel);
        // Three rows are added to the one already there, which makes the four entries checked
        // next. The names then prove that the group keeps the order of the table.
        ASSERT_EQ(blocks.Get(4, list), 3) << text;
        ASSERT_EQ(list.size(), 4u);
        EXPECT_EQ(list[0], &sentinel);
        EXPECT_EQ(*list[1]->block_name(), "a");
        EXPECT_EQ(*list[2]->block_name(), "b");
        EXPECT_EQ(*list[3]->block_name(), "c");
        EXPECT_EQ(blocks.Get(4).size(), 3u);
        // The ids in these tables run from 1 to 8, so 9 lies past every row and 0 before every
        // row.
        EXPECT_TRUE(blocks.Get(9).empty());
        // A miss returns 0 and leaves the list as it was, with the four entries from the earlier
        // call.
        EXPECT_EQ(blocks.Get(0, list), 0);
        EXPECT_EQ(list.size(), 4u);
    }
    EXPECT_TRUE(BlockData::Parse("[]", "Configs/BlockData").Get(4).empty());
}

// The rows have to be written in byte order, because parsing rejects text keys that do not ascend.
// That is why "QuestFreshDay" stands before "alpha".
TEST(ConfigTablesTest, GeneralSettingsAreFoundByKeyInByteOrder) {
    // Upper case sorts before lower case in byte order.
    const GeneralConfig config = GeneralConfig::Parse(R"([
        {"id": "ChangeNameConsume", "content": null, "contents": ["10001", "20"]},
        {"id": "LeaderboardUrl", "content": "http://127.0.0.1:8765/leaderboard", "contents": []},
        {"id": "QuestFreshDay", "content": "", "contents": ["7", "1", "0"]},
        {"id": "alpha", "content": "a", "contents": []},
        {"id": "beta", "content": "b", "contents": []}])",
                                                      "Configs/GeneralConfig");
    for (const auto& item : config.items()) {
        // Compares addresses: Get returns a pointer to the row held in the table itself, so the
        // pointer is good only as long as the table is.
        ASSERT_EQ(config.Get(item.id()), &item) << item.id();
    }
    EXPECT_EQ(*config.Get("LeaderboardUrl")->content(), "http://127.0.0.1:8765/leaderboard");
    // A null content and an empty one stay apart: null gives an optional without a value, "" gives
    // one that holds an empty string. Callers must therefore check before they dereference.
    EXPECT_FALSE(config.Get("ChangeNameConsume")->content().has_value());
    EXPECT_EQ(*config.Get("QuestFreshDay")->content(), "");
    // Near misses: keys sorting before the first row and after the last, a prefix of a real key,
    // the key with a trailing space, and the key in lower case. A match has to be exact in length
    // and case.
    for (const char* missing :
         {"", "A", "Leaderboard", "LeaderboardUrl ", "leaderboardurl", "zeta"}) {
        EXPECT_EQ(config.Get(missing), nullptr) << missing;
    }
    // A table that was never parsed has no rows, and looking something up in it gives null.
    EXPECT_EQ(GeneralConfig().Get("LeaderboardUrl"), nullptr);
}

// Colours are packed as 0xRRGGBBAA. 4278190208 is 0xFF000080: red 255, green and blue 0, alpha
// 128, hence 1, 0, 0 and 128/255. 16711935 is 0x00FF00FF, which is opaque green. A table may also
// hold the signed form of the same 32 bits: -16777088 is 4278190208 minus 2^32.
TEST(ConfigTablesTest, PackedColoursReadEachByteOverTwoHundredFiftyFive) {
    const char* text = R"([{"id": 1, "name": "1", "scene": "S",
        "theme_color_1": 4278190208, "theme_emission_1": -16777088,
        "theme_color_2": 16711935, "theme_emission_2": 0,
        "gate_icon_type": 0, "gate_tip": "", "unlock": "", "stages": []}])";
    const GateData table = GateData::Parse(text, "Configs/GateData");
    // The reference points into the table, which has to stay alive while the colours are read.
    const GateDataItem& gate = *table.Get(1);
    const Engine::Color expected{1.f, 0.f, 0.f, 128.f / 255.f};
    // The unsigned and the signed reading of 0xFF000080 are the same colour.
    EXPECT_EQ(gate.theme_color_1(), expected);
    EXPECT_EQ(gate.theme_emission_1(), expected);
    EXPECT_EQ(gate.theme_color_2(), (Engine::Color{0.f, 1.f, 0.f, 1.f}));
    EXPECT_EQ(gate.theme_emission_2(), (Engine::Color{0.f, 0.f, 0.f, 0.f}));
}

// Pins the exact text of ToString() for each of the ten record types: the type name in brackets,
// then the fields as name:value in a fixed order. Renaming, adding or moving a field changes the
// text and has to be matched here.
TEST(ConfigTablesTest, EveryRecordPrintsItsFieldsInTableOrder) {
    struct Case {
        const char* path;
        const char* json;
        const char* text;
    };
    // The rows also fix how values print. Null and empty strings both leave nothing after the
    // colon, as in "effect_win:,". Enum numbers become names, so block type 4 prints as item.
    // Whole floats lose their decimals, 16 and not 16.0, while colour channels keep three, 128/255
    // printing as 0.502.
    const Case cases[] = {
        {"Configs/BlockData", R"([{"id": 4, "type": 4, "block_name": "item_buff"}])",
         "[BlockDataItem]{id:4, type:item, block_name:item_buff}"},
        {"Configs/GeneralConfig",
         R"([{"id": "QuestFreshDay", "content": null, "contents": ["7", "1"]}])",
         "[GeneralConfigItem]{id:QuestFreshDay, content:, contents:[7, 1]}"},
        {"Configs/RoleData", R"([{"id": 2, "name": "Bolt", "model": "hero_bolt", "role_tex": "t",
          "speed": 11.5, "speed_max": 16, "skill": 102, "skill_sprint": 202, "max_energy": 35,
          "category": 1, "effect_win": null, "parm": 3, "unlock_level": 0, "rank": "rare",
          "description": "d", "chargerate": 1, "chargerateMax": 2, "attack": 16, "attack_max": 50,
          "attack_distance": 28, "attack_distance_max": 60, "attack_rate": 0.3,
          "attack_rate_max": 1, "power_time": 4, "leaderboard_head": "h"}])",
         "[RoleDataItem]{id:2, name:Bolt, model:hero_bolt, role_tex:t, speed:11.5, speed_max:16, "
         "skill:102, skill_sprint:202, max_energy:35, category:Free, effect_win:, parm:3, "
         "unlock_level:0, rank:rare, description:d, chargerate:1, chargerateMax:2, attack:16, "
         "attack_max:50, attack_distance:28, attack_distance_max:60, attack_rate:0.3, "
         "attack_rate_max:1, power_time:4, leaderboard_head:h}"},
        {"Configs/RoleActionData", R"([{"id": 1, "name": "Shuffle", "role_tex": "a", "category": 3,
          "parm": 0, "description": "", "ani_name": "dance"}])",
         "[RoleActionDataItem]{id:1, name:Shuffle, role_tex:a, category:DailySignin, parm:0, "
         "description:, ani_name:dance}"},
        {"Configs/SkillData", R"([{"id": 201, "name": "Sprint", "duration": 4, "role_effect": "r",
          "scene_effect": "s", "speed_factor": 1.5, "role_scale": 1.2, "hurt_free": 1,
          "bullet": "single", "bullet_speed": 70, "bullet_lifetime": 1, "bullet_interval": 0.15,
          "crash_bullet": "crash", "magnetic": 1, "icon": "icon_sprint"}])",
         "[SkillDataItem]{id:201, name:Sprint, duration:4, role_effect:r, scene_effect:s, "
         "speed_factor:1.5, role_scale:1.2, hurt_free:1, bullet:single, bullet_speed:70, "
         "bullet_lifetime:1, bullet_interval:0.15, crash_bullet:crash, magnetic:1, "
         "icon:icon_sprint}"},
        {"Configs/GateData", R"([{"id": 3, "name": "3", "scene": "Meadow",
          "theme_color_1": 4278190208, "theme_emission_1": 255, "theme_color_2": 16711935,
          "theme_emission_2": 0, "gate_icon_type": 1, "gate_tip": "tip", "unlock": null,
          "stages": ["start", "12.5", "goal"]}])",
         "[GateDataItem]{id:3, name:3, scene:Meadow, theme_color_1:RGBA(1.000, 0.000, 0.000, "
         "0.502), "
         "theme_emission_1:RGBA(0.000, 0.000, 0.000, 1.000), "
         "theme_color_2:RGBA(0.000, 1.000, 0.000, 1.000), "
         "theme_emission_2:RGBA(0.000, 0.000, 0.000, 0.000), gate_icon_type:Bonus, gate_tip:tip, "
         "unlock:, stages:[start, 12.5, goal]}"},
        {"Configs/ItemData", R"([{"id": 20005, "name": "Mystery dance", "type": 1, "icon": "i",
          "model": "", "other_type": 1, "other_id": 0, "other_amount": 1, "gift_weight": 10}])",
         "[ItemDataItem]{id:20005, name:Mystery dance, type:Gift, icon:i, model:, "
         "other_type:Action, "
         "other_id:0, other_amount:1, gift_weight:10}"},
        {"Configs/BuffData", R"([{"id": 7, "name": "Shield", "type": 8, "icon": "icon_shield",
          "duration": 10, "role_effect": "", "scene_effect": null, "param_str": "shield",
          "param_float": 0}])",
         "[BuffDataItem]{id:7, name:Shield, type:RoleShield, icon:icon_shield, duration:10, "
         "role_effect:, scene_effect:, param_str:shield, param_float:0}"},
        {"Configs/QuestData", R"([{"id": 3101, "type": 3, "desc": "Spend {0} gold",
          "condition": [20, 1000, 10000], "award": [10001, 5], "pre_id": 0, "post_id": 0,
          "root_id": 0, "open": 1, "overwrite": 0}])",
         "[QuestDataItem]{id:3101, type:3, desc:Spend {0} gold, condition:[20, 1000, 10000], "
         "award:[10001, 5], pre_id:0, post_id:0, root_id:0, open:1, overwrite:0}"},
        {"Configs/EndlessLevelData", R"([{"id": 1, "blocks": ["1#2#2", "2#1#1"], "connectdis": 2,
          "mindis": 10, "maxdis": 14.5, "itemcount": 1, "startdis": 20}])",
         "[EndlessLevelDataItem]{id:1, blocks:[1#2#2, 2#1#1], connectdis:2, mindis:10, "
         "maxdis:14.5, "
         "itemcount:1, startdis:20}"},
    };
    for (const Case& c : cases) {
        std::string text;
        const std::string path = c.path;
        // Each table is a class with its own static Parse, so the path decides which one is
        // called.
        if (path == "Configs/BlockData") {
            // The parsed table is a temporary that is gone after this statement; the text is kept
            // in a string of its own.
            text = BlockData::Parse(c.json, path).items()[0].ToString();
        } else if (path == "Configs/GeneralConfig") {
            text = GeneralConfig::Parse(c.json, path).items()[0].ToString();
        } else if (path == "Configs/RoleData") {
            text = RoleData::Parse(c.json, path).items()[0].ToString();
        } else if (path == "Configs/RoleActionData") {
            text = RoleActionData::Parse(c.json, path).items()[0].ToString();
        } else if (path == "Configs/SkillData") {
            text = SkillData::Parse(c.json, path).items()[0].ToString();
        } else if (path == "Configs/GateData") {
            text = GateData::Parse(c.json, path).items()[0].ToString();
        } else if (path == "Configs/ItemData") {
            text = ItemData::Parse(c.json, path).items()[0].ToString();
        } else if (path == "Configs/BuffData") {
            text = BuffData::Parse(c.json, path).items()[0].ToString();
        } else if (path == "Configs/QuestData") {
            text = QuestData::Parse(c.json, path).items()[0].ToString();
        } else {
            // The last branch takes every path not named above. A case for a further table needs
            // its own branch, or its JSON would be parsed as EndlessLevelData.
            text = EndlessLevelData::Parse(c.json, path).items()[0].ToString();
        }
        EXPECT_EQ(text, c.text) << c.path;
    }
}

// A value without an enumerator, such as 42, prints as its number, so the text of a record still
// shows what the table held. The other lines check one named value from each of four enums.
TEST(ConfigTablesTest, EnumValuesWithoutAMemberPrintTheirNumber) {
    EXPECT_EQ(ToString(static_cast<BuffDataItem::eBuffType>(42)), "42");
    EXPECT_EQ(ToString(BuffDataItem::eBuffType::Magnetic), "Magnetic");
    EXPECT_EQ(ToString(BlockDataItem::eBlockType::Default), "Default");
    EXPECT_EQ(ToString(ItemDataItem::eOtherType::Role), "Role");
    EXPECT_EQ(ToString(RoleDataItem::CategoryType::RandomUnlock), "RandomUnlock");
}

}  // namespace
