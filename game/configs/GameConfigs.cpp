/*
 * Builds one shared holder of parsed tables and checks single tables on request. The first call of
 * instance() runs Load(), which fetches each text by its path, passes it to the matching Parse and
 * then groups the quests into indexes. A path's position in TablePaths() is what ties it to a
 * table type, in Load() and in ValidateTable() alike, so reordering the list means changing both.
 * The indexes hold pointers into the quest table and live no longer than the holder.
 */
#include "game/configs/GameConfigs.h"

#include "engine/core/ContentError.h"
#include "engine/core/Resources.h"
#include "engine/core/TextAsset.h"

namespace Quorvel::Tobrivanto {

namespace {

// A function-local static is constructed on first use, so code that runs during static
// initialisation can reach the slot too.
std::unique_ptr<GameConfigs>& Slot() {
    static std::unique_ptr<GameConfigs> instance;
    return instance;
}

std::string ReadTableText(const std::string& path) {
    auto text = Engine::Resources::Load<Engine::TextAsset>(path);
    if (!text) {
        // The extension appears only in the message; the resource is looked up by the bare path.
        throw Engine::ContentError(path, "", "", "the table is missing (no " + path + ".json)");
    }
    return text->text();
}

template <class Table>
Table LoadTable(const std::string& path) {
    return Table::Parse(ReadTableText(path), path);
}

}  // namespace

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
        // When Load() throws, the assignment never happens and the slot stays empty, which is what
        // lets the next access try again.
        slot = Load();
    }
    return *slot;
}

bool GameConfigs::IsLoaded() {
    return Slot() != nullptr;
}

void GameConfigs::Reset() {
    Slot().reset();
}

std::unique_ptr<GameConfigs> GameConfigs::Load() {
    // The constructor is private, so std::make_unique could not call it.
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
    // This must follow the assignment of m_QuestData, because the indexes point at its elements.
    // Returning the unique_ptr moves only the pointer, so those addresses stay valid.
    c->BuildQuestIndexes();
    return c;
}

void GameConfigs::ValidateTable(const std::string& path, const std::string& text) {
    const auto& p = TablePaths();
    // Only the exception matters here; the parsed table is dropped and the loaded instance is left
    // untouched.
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
        // A quest with id 7 heads a chain when its root_id is 0 or 7; with root_id 5 it is listed
        // under its type but not among the roots.
        if (q.root_id() == 0 || q.root_id() == q.id()) {
            m_QuestTypeRootDicData[q.type()].push_back(&q);
        }
        // The loader guarantees a first element.
        m_QuestFuncTypeDicData[q.condition()[0]].push_back(&q);
    }
}

}  // namespace Quorvel::Tobrivanto
