/*
 * Loads the ten configuration tables into one shared GameConfigs object, created the first time it
 * is asked for, and checks that the records of the different tables fit together. Each table's
 * text comes from the resource system and goes through that table's own parser, which throws on a
 * fault; the quest lists are built once all tables are in. The cross-table check is a separate
 * call on a loaded object: it gathers every problem it finds in a list instead of stopping at the
 * first, so one pass can report them all.
 */
#include "game/configs/GameConfigs.h"

#include <charconv>

#include "engine/core/ContentError.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Resources.h"
#include "engine/core/TextAsset.h"
#include "game/configs/GameConsts.h"

namespace Quorvel::Tobrivanto {

namespace {

// Holds the single instance. Being a function-local static, it is made on first use, so it doesn't
// depend on the initialisation order of other files' globals.
std::unique_ptr<GameConfigs>& Slot() {
    static std::unique_ptr<GameConfigs> instance;
    return instance;
}

// Returns a copy of the text, so the result doesn't depend on the asset handle, which is dropped
// on return. A missing table is reported with empty record and field, because the fault concerns
// the file as a whole.
std::string ReadTableText(const std::string& path) {
    auto text = Engine::Resources::Load<Engine::TextAsset>(path);
    if (!text) {
        throw Engine::ContentError(path, "", "", "the table is missing (no " + path + ".json)");
    }
    return text->text();
}

template <class Table>
Table LoadTable(const std::string& path) {
    return Table::Parse(ReadTableText(path), path);
}

}  // namespace

// The order is a contract: Load, ValidateTable and CheckReferences address the tables by position,
// p[0] to p[9]. Moving or inserting a path means changing the indexes in all three.
const std::vector<std::string>& GameConfigs::TablePaths() {
    static const std::vector<std::string> paths{
        "Configs/RoleData",     "Configs/RoleActionData", "Configs/SkillData",
        "Configs/GateData",     "Configs/ItemData",       "Configs/BuffData",
        "Configs/QuestData",    "Configs/BlockData",      "Configs/EndlessLevelData",
        "Configs/GeneralConfig"};
    return paths;
}

GameConfigs& GameConfigs::instance() {
    auto& slot = Slot();
    if (!slot) {
        // The slot is filled only after Load has returned. If a table throws, the slot stays empty
        // and the next call tries again from the start.
        slot = Load();
    }
    return *slot;
}

bool GameConfigs::IsLoaded() {
    return Slot() != nullptr;
}

// Ends the life of the tables, so references from instance() and record pointers taken from them
// must not be used afterwards. The next instance() call reads everything again.
void GameConfigs::Reset() {
    Slot().reset();
}

std::unique_ptr<GameConfigs> GameConfigs::Load() {
    std::unique_ptr<GameConfigs> c(new GameConfigs());
    const auto& p = TablePaths();
    c->m_RoleData = LoadTable<Configs::RoleData>(p[0]);
    c->m_RoleActionData = LoadTable<Configs::RoleActionData>(p[1]);
    c->m_SkillData = LoadTable<Configs::SkillData>(p[2]);
    c->m_GateData = LoadTable<Configs::GateData>(p[3]);
    c->m_ItemData = LoadTable<Configs::ItemData>(p[4]);
    c->m_BuffData = LoadTable<Configs::BuffData>(p[5]);
    c->m_QuestData = LoadTable<Configs::QuestData>(p[6]);
    c->m_BlockData = LoadTable<Configs::BlockData>(p[7]);
    c->m_EndlessLevelData = LoadTable<Configs::EndlessLevelData>(p[8]);
    c->m_GeneralConfigData = LoadTable<Configs::GeneralConfig>(p[9]);
    // Must follow the loading of the quest table, since the indexes keep pointers to its records.
    // Assigning m_QuestData again later would leave those pointers dangling.
    c->BuildQuestIndexes();
    return c;
}

// Parses the text only for the exception a fault raises; the result is discarded and the shared
// instance is not touched.
void GameConfigs::ValidateTable(const std::string& path, const std::string& text) {
    const auto& p = TablePaths();
    if (path == p[0]) {
        Configs::RoleData::Parse(text, path);
    } else if (path == p[1]) {
        Configs::RoleActionData::Parse(text, path);
    } else if (path == p[2]) {
        Configs::SkillData::Parse(text, path);
    } else if (path == p[3]) {
        Configs::GateData::Parse(text, path);
    } else if (path == p[4]) {
        Configs::ItemData::Parse(text, path);
    } else if (path == p[5]) {
        Configs::BuffData::Parse(text, path);
    } else if (path == p[6]) {
        Configs::QuestData::Parse(text, path);
    } else if (path == p[7]) {
        Configs::BlockData::Parse(text, path);
    } else if (path == p[8]) {
        Configs::EndlessLevelData::Parse(text, path);
    } else if (path == p[9]) {
        Configs::GeneralConfig::Parse(text, path);
    } else {
        throw Engine::ContentError(path, "", "", "not one of the ten configuration tables");
    }
}

void GameConfigs::BuildQuestIndexes() {
    for (const Configs::QuestDataItem& q : m_QuestData.items()) {
        m_QuestTypeDicData[q.type()].push_back(&q);
        // A quest is a root when its root_id is 0 or its own id. Quest 5 with root_id 0 goes into
        // both type lists, while quest 6 with root_id 5 goes only into the full one.
        if (q.root_id() == 0 || q.root_id() == q.id()) {
            m_QuestTypeRootDicData[q.type()].push_back(&q);
        }
        // The loader guarantees a first element.
        m_QuestFuncTypeDicData[q.condition()[0]].push_back(&q);
    }
}

namespace {

// The index counts from zero in table order; the third row with id 12 gives "record 2 (id 12)".
template <class Item>
std::string RecordLabel(size_t index, const Item& item) {
    return "record " + std::to_string(index) + " (id " + std::to_string(item.id()) + ")";
}

// The whole text must be consumed and fit an int32_t: "12" and "-3" pass, while "12a", "+3", " 3",
// an empty text and an overflowing number fail.
bool IsWholeNumber(std::string_view text) {
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// An absolute http(s) address with a host, in printable ASCII without spaces.
bool IsServiceAddress(const std::string& url) {
    const size_t scheme = url.starts_with("http://") ? 7 : url.starts_with("https://") ? 8 : 0;
    if (scheme == 0 || url.size() == scheme || url[scheme] == '/' || url[scheme] == ':') {
        return false;
    }
    for (const char c : url) {
        // Bytes above 127 are refused whether char is signed or not: they compare either below the
        // space or above '~'.
        if (c <= ' ' || c > '~') {
            return false;
        }
    }
    return true;
}

bool BulletExists(const std::string& name) {
    const std::string file = "Bullets/" + name + ".json";
    // The path is checked first, so a name that fails that test never reaches the file lookup.
    return Engine::FileSystem::IsSafeRelativePath(file) && Engine::FileSystem::AssetExists(file);
}

}  // namespace

std::vector<ConfigProblem> GameConfigs::CheckReferences() const {
    std::vector<ConfigProblem> problems;
    const auto& p = TablePaths();
    auto refuse = [&](const std::string& file, const std::string& record, const std::string& field,
                      const std::string& message) {
        problems.push_back({Engine::ContentError(file, record, field, message), true});
    };
    auto warn = [&](const std::string& file, const std::string& record, const std::string& field,
                    const std::string& message) {
        problems.push_back({Engine::ContentError(file, record, field, message), false});
    };

    const auto& heroes = m_RoleData.items();
    for (size_t i = 0; i < heroes.size(); ++i) {
        const auto& hero = heroes[i];
        for (const auto& [field, id] :
             {std::pair{"skill", hero.skill()}, std::pair{"skill_sprint", hero.skill_sprint()}}) {
            if (m_SkillData.Get(id) == nullptr) {
                refuse(p[0], RecordLabel(i, hero), field,
                       "names skill " + std::to_string(id) + ", which the skill table lacks");
            }
        }
        if (hero.speed() < 0.f) {
            refuse(p[0], RecordLabel(i, hero), "speed", "a hero cannot run backwards");
        }
    }
    const auto& skills = m_SkillData.items();
    for (size_t i = 0; i < skills.size(); ++i) {
        for (const auto& [field, bullet] : {std::pair{"bullet", &skills[i].bullet()},
                                            std::pair{"crash_bullet", &skills[i].crash_bullet()}}) {
            // A null or empty name means the skill has no bullet and is accepted; only a given
            // name must lead to a file.
            if (bullet->has_value() && !(*bullet)->empty() && !BulletExists(**bullet)) {
                refuse(p[2], RecordLabel(i, skills[i]), field,
                       "names the bullet '" + **bullet + "', which does not exist (no Bullets/" +
                           **bullet + ".json)");
            }
        }
    }
    const auto& gates = m_GateData.items();
    bool anyGate = false;
    for (size_t i = 0; i < gates.size(); ++i) {
        // Rows with an id of 0 or below are not playable gates: their scene is not checked and
        // they do not count towards anyGate.
        if (gates[i].id() <= 0) {
            continue;
        }
        anyGate = true;
        const std::string scene = gates[i].scene().value_or("");
        const std::string file = "Scenes/" + scene + ".json";
        if (scene.empty() || !Engine::FileSystem::IsSafeRelativePath(file) ||
            !Engine::FileSystem::AssetExists(file)) {
            refuse(p[3], RecordLabel(i, gates[i]), "scene",
                   "names the scene '" + scene + "', which does not exist (no " + file + ")");
        }
    }
    if (!anyGate) {
        refuse(p[3], "", "", "the gate table has no gate to play (no id above 0)");
    }
    // Gold pays every run and price; without diamonds or hearts only their shows are empty.
    for (const int32_t currency :
         {GameConsts::CASH_GOLD_ID, GameConsts::CASH_DIAMOND_ID, GameConsts::ITEM_HEART}) {
        if (m_ItemData.Get(currency) == nullptr) {
            const std::string message =
                "the currency " + std::to_string(currency) + " is missing from the item table";
            // Built directly because the severity depends on the currency: the flag is true for
            // gold and false for the other two.
            problems.push_back({Engine::ContentError(p[4], "", "id", message),
                                currency == GameConsts::CASH_GOLD_ID});
        }
    }
    const auto& buffs = m_BuffData.items();
    for (size_t i = 0; i < buffs.size(); ++i) {
        const auto& bullet = buffs[i].param_str();
        // param_str is taken as a bullet name only for buffs of type Bullet; for other types its
        // content is not checked here.
        if (buffs[i].type() == Configs::BuffDataItem::eBuffType::Bullet && bullet &&
            !bullet->empty() && !BulletExists(*bullet)) {
            refuse(p[5], RecordLabel(i, buffs[i]), "param_str",
                   "names the bullet '" + *bullet + "', which does not exist (no Bullets/" +
                       *bullet + ".json)");
        }
    }
    if (m_BlockData.items().empty()) {
        refuse(p[7], "", "", "the endless mode has no blocks");
    }
    if (m_EndlessLevelData.Get(1) == nullptr) {
        refuse(p[8], "", "", "the endless mode has no level 1");
    }
    const auto& levels = m_EndlessLevelData.items();
    for (size_t i = 0; i < levels.size(); ++i) {
        const auto& rules = levels[i].blocks();
        for (size_t r = 0; r < rules.size(); ++r) {
            const std::string& rule = rules[r];
            const std::string field = "blocks[" + std::to_string(r) + "]";
            std::vector<std::string_view> parts;
            for (size_t start = 0;;) {
                const size_t hash = rule.find('#', start);
                // For "3#2#5" the parts are "3", "2" and "5". At the last one hash is npos, and
                // the huge length is cut by substr to the end of the text. Empty parts are kept,
                // so "3##5" still has three and fails the number test.
                parts.push_back(std::string_view(rule).substr(start, hash - start));
                if (hash == std::string::npos) {
                    break;
                }
                start = hash + 1;
            }
            if (parts.size() != 3 || !IsWholeNumber(parts[0]) || !IsWholeNumber(parts[1]) ||
                !IsWholeNumber(parts[2])) {
                warn(p[8], RecordLabel(i, levels[i]), field,
                     "'" + rule + "' is not group#runs#blocks in whole numbers; it is skipped");
                continue;
            }
            int32_t group = 0;
            // The result needs no check, as IsWholeNumber has already accepted this same text.
            std::from_chars(parts[0].data(), parts[0].data() + parts[0].size(), group);
            if (m_BlockData.Get(group).empty()) {
                warn(p[8], RecordLabel(i, levels[i]), field,
                     "'" + rule + "' names block group " + std::to_string(group) +
                         ", which the block table lacks; it is skipped");
            }
        }
    }
    const Configs::GeneralConfigItem* fresh = m_GeneralConfigData.Get("QuestFreshDay");
    if (fresh == nullptr) {
        refuse(p[9], "QuestFreshDay", "",
               "the quests' refresh periods are missing (the setting 'QuestFreshDay')");
    }
    const Configs::GeneralConfigItem* url = m_GeneralConfigData.Get("LeaderboardUrl");
    // The null test must come first, since the address is read through the pointer. A setting
    // without content counts as an empty address and gets the warning too.
    if (url == nullptr || !IsServiceAddress(url->content().value_or(""))) {
        warn(
            p[9], "LeaderboardUrl", "content",
            url == nullptr
                ? std::string("the leaderboard's address is missing; the leaderboard stays offline")
                : "'" + url->content().value_or("") +
                      "' is not an http(s) address; the leaderboard stays offline");
    }
    return problems;
}

}  // namespace Quorvel::Tobrivanto
