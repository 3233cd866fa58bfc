#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ContentError.h"
#include "game/configs/BlockData.h"
#include "game/configs/BuffData.h"
#include "game/configs/EndlessLevelData.h"
#include "game/configs/GateData.h"
#include "game/configs/GeneralConfig.h"
#include "game/configs/ItemData.h"
#include "game/configs/QuestData.h"
#include "game/configs/RoleActionData.h"
#include "game/configs/RoleData.h"
#include "game/configs/SkillData.h"

namespace Quorvel::Tobrivanto {

/// The ten read-only configuration tables and the three quest indexes. Loaded once, on first
/// access of `instance()`, from "Configs/<Table>" through the engine's resources; never
/// written afterwards. A table that is missing or broken makes loading throw
/// `Engine::ContentError` naming the table, the record and the field: the game must not run
/// on it. Main thread.
/// A fault between tables, or between a table and the content it names: `refuses` when the
/// game cannot be played on it (the boot stops, exit 6); otherwise the game logs it and goes
/// on without what it names.
struct ConfigProblem {
    Engine::ContentError error;
    bool refuses;
};

class GameConfigs {
public:
    /// Quests keyed by an int, each list in table order; pointers into `QuestData`.
    using QuestIndex = std::map<int32_t, std::vector<const Configs::QuestDataItem*>>;

    /// The tables' resource paths, in loading order.
    static const std::vector<std::string>& TablePaths();

    /// The one instance, loading every table on first access (throws when one is broken;
    /// the next access tries again).
    static GameConfigs& instance();
    /// True once `instance()` has loaded the tables.
    static bool IsLoaded();
    /// Forgets the loaded tables (tests); records handed out before are invalid afterwards.
    static void Reset();

    /// Loads every table from the resources, in the order of `TablePaths()`.
    static std::unique_ptr<GameConfigs> Load();
    /// Checks the text of one table, named by its resource path ("Configs/ItemData"); throws
    /// `Engine::ContentError` on a fault, or when the path names no table.
    static void ValidateTable(const std::string& path, const std::string& text);

    /// What the tables name that does not exist or cannot be played, in table order: a gate
    /// table without gates, a gate's scene, a hero's skills, a skill's or buff's bullet, gold,
    /// the quests' refresh periods, empty endless tables and a negative hero speed refuse the
    /// game; missing diamonds or hearts, a bad leaderboard address and endless block rules
    /// that are not three whole numbers or name no block group are logged and skipped.
    std::vector<ConfigProblem> CheckReferences() const;

    GameConfigs(const GameConfigs&) = delete;
    GameConfigs& operator=(const GameConfigs&) = delete;

    const Configs::RoleData& RoleData() const { return m_RoleData; }
    const Configs::RoleActionData& RoleActionData() const { return m_RoleActionData; }
    const Configs::SkillData& SkillData() const { return m_SkillData; }
    const Configs::GateData& GateData() const { return m_GateData; }
    const Configs::ItemData& ItemData() const { return m_ItemData; }
    const Configs::BuffData& BuffData() const { return m_BuffData; }
    const Configs::QuestData& QuestData() const { return m_QuestData; }
    const Configs::BlockData& BlockData() const { return m_BlockData; }
    const Configs::EndlessLevelData& EndlessLevelData() const { return m_EndlessLevelData; }
    const Configs::GeneralConfig& GeneralConfigData() const { return m_GeneralConfigData; }

    /// Every quest, under its `type`.
    const QuestIndex& QuestTypeDicData() const { return m_QuestTypeDicData; }
    /// Every quest, under element 0 of its `condition`.
    const QuestIndex& QuestFuncTypeDicData() const { return m_QuestFuncTypeDicData; }
    /// The chain heads (`root_id` 0 or the quest's own id), under their `type`.
    const QuestIndex& QuestTypeRootDicData() const { return m_QuestTypeRootDicData; }

private:
    GameConfigs() = default;
    void BuildQuestIndexes();

    Configs::RoleData m_RoleData;
    Configs::RoleActionData m_RoleActionData;
    Configs::SkillData m_SkillData;
    Configs::GateData m_GateData;
    Configs::ItemData m_ItemData;
    Configs::BuffData m_BuffData;
    Configs::QuestData m_QuestData;
    Configs::BlockData m_BlockData;
    Configs::EndlessLevelData m_EndlessLevelData;
    Configs::GeneralConfig m_GeneralConfigData;
    QuestIndex m_QuestTypeDicData;
    QuestIndex m_QuestFuncTypeDicData;
    QuestIndex m_QuestTypeRootDicData;
};

}  // namespace Quorvel::Tobrivanto
