#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/configs/ConfigTable.h"

namespace Quorvel::Tobrivanto::Configs {

namespace detail {
class RecordReader;
}  // namespace detail

/// One hero: its model, run speed, skills, energy bar, unlock rule and the statistics the hero
/// window shows. Read-only once loaded; owned by its table.
class RoleDataItem {
public:
    /// How the hero is unlocked.
    enum class CategoryType : int32_t { Default = 0, Free = 1, RandomUnlock = 2, DailySignin = 3 };

    int32_t id() const { return m_Id; }
    const std::optional<std::string>& name() const { return m_Name; }
    const std::optional<std::string>& model() const { return m_Model; }
    const std::optional<std::string>& role_tex() const { return m_Role_tex; }
    float speed() const { return m_Speed; }
    float speed_max() const { return m_Speed_max; }
    int32_t skill() const { return m_Skill; }
    int32_t skill_sprint() const { return m_Skill_sprint; }
    float max_energy() const { return m_Max_energy; }
    CategoryType category() const { return m_Category; }
    const std::optional<std::string>& effect_win() const { return m_Effect_win; }
    int32_t parm() const { return m_Parm; }
    int32_t unlock_level() const { return m_Unlock_level; }
    const std::optional<std::string>& rank() const { return m_Rank; }
    const std::optional<std::string>& description() const { return m_Description; }
    int32_t chargerate() const { return m_Chargerate; }
    int32_t chargerateMax() const { return m_ChargerateMax; }
    int32_t attack() const { return m_Attack; }
    int32_t attack_max() const { return m_Attack_max; }
    float attack_distance() const { return m_Attack_distance; }
    float attack_distance_max() const { return m_Attack_distance_max; }
    float attack_rate() const { return m_Attack_rate; }
    float attack_rate_max() const { return m_Attack_rate_max; }
    float power_time() const { return m_Power_time; }
    const std::optional<std::string>& leaderboard_head() const { return m_Leaderboard_head; }

    /// A debugging text: the class name in brackets, then every field as name:value.
    std::string ToString() const;
    /// Reads one record of "Configs/RoleData".
    static RoleDataItem Read(detail::RecordReader& r);

private:
    int32_t m_Id = 0;
    std::optional<std::string> m_Name;
    std::optional<std::string> m_Model;
    std::optional<std::string> m_Role_tex;
    float m_Speed = 0.f;
    float m_Speed_max = 0.f;
    int32_t m_Skill = 0;
    int32_t m_Skill_sprint = 0;
    float m_Max_energy = 0.f;
    CategoryType m_Category = CategoryType::Default;
    std::optional<std::string> m_Effect_win;
    int32_t m_Parm = 0;
    int32_t m_Unlock_level = 0;
    std::optional<std::string> m_Rank;
    std::optional<std::string> m_Description;
    int32_t m_Chargerate = 0;
    int32_t m_ChargerateMax = 0;
    int32_t m_Attack = 0;
    int32_t m_Attack_max = 0;
    float m_Attack_distance = 0.f;
    float m_Attack_distance_max = 0.f;
    float m_Attack_rate = 0.f;
    float m_Attack_rate_max = 0.f;
    float m_Power_time = 0.f;
    std::optional<std::string> m_Leaderboard_head;
};

/// The member's name, or its number when it has none.
std::string ToString(RoleDataItem::CategoryType value);

/// The table "Configs/RoleData", sorted by ascending `id`.
class RoleData : public ConfigTable<RoleDataItem> {
public:
    using ConfigTable::ConfigTable;
    /// Parses the table's text; a fault throws `Engine::ContentError` naming `file`.
    static RoleData Parse(const std::string& text, const std::string& file);
};

}  // namespace Quorvel::Tobrivanto::Configs
