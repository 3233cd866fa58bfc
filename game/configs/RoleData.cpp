/*
 * Loads the hero table from JSON text and prints single heroes for debugging. ReadTable drives the
 * load: it builds a reader for each array element, lets Read copy the fields into an item, and
 * then calls Finish. Read and the table's columns must therefore match exactly, as a missing
 * column and an unread one both raise an error.
 */
#include "game/configs/RoleData.h"

#include <fmt/format.h>

#include "game/configs/ConfigText.h"
#include "game/configs/RecordReader.h"

namespace Quorvel::Tobrivanto::Configs {

std::string ToString(RoleDataItem::CategoryType value) {
    switch (value) {
        case RoleDataItem::CategoryType::Default:
            return "Default";
        case RoleDataItem::CategoryType::Free:
            return "Free";
        case RoleDataItem::CategoryType::RandomUnlock:
            return "RandomUnlock";
        case RoleDataItem::CategoryType::DailySignin:
            return "DailySignin";
    }
    // Keeps a number that has no enumerator visible in the text, for example 9 as "9".
    return std::to_string(static_cast<int32_t>(value));
}

std::string RoleDataItem::ToString() const {
    // Placeholders are numbered, so an argument inserted in the middle shifts the meaning of every
    // later number; 0 to 24 match the 25 arguments below. Doubled braces print as single ones. The
    // enum call needs the Configs:: prefix because the member ToString hides the namespace
    // function.
    return fmt::format(
        "[RoleDataItem]{{id:{0}, name:{1}, model:{2}, role_tex:{3}, speed:{4}, speed_max:{5}, "
        "skill:{6}, skill_sprint:{7}, max_energy:{8}, category:{9}, effect_win:{10}, parm:{11}, "
        "unlock_level:{12}, rank:{13}, description:{14}, chargerate:{15}, chargerateMax:{16}, "
        "attack:{17}, attack_max:{18}, attack_distance:{19}, attack_distance_max:{20}, "
        "attack_rate:{21}, attack_rate_max:{22}, power_time:{23}, leaderboard_head:{24}}}",
        m_Id, Text(m_Name), Text(m_Model), Text(m_Role_tex), Text(m_Speed), Text(m_Speed_max),
        m_Skill, m_Skill_sprint, Text(m_Max_energy), Configs::ToString(m_Category),
        Text(m_Effect_win), m_Parm, m_Unlock_level, Text(m_Rank), Text(m_Description), m_Chargerate,
        m_ChargerateMax, m_Attack, m_Attack_max, Text(m_Attack_distance),
        Text(m_Attack_distance_max), Text(m_Attack_rate), Text(m_Attack_rate_max),
        Text(m_Power_time), Text(m_Leaderboard_head));
}

RoleDataItem RoleDataItem::Read(detail::RecordReader& r) {
    RoleDataItem item;
    item.m_Id = r.Int("id");
    // The key must be known before the remaining reads, otherwise their error messages could give
    // only the record's index.
    r.SetKey(std::to_string(item.m_Id));
    item.m_Name = r.String("name");
    item.m_Model = r.String("model");
    item.m_Role_tex = r.String("role_tex");
    item.m_Speed = r.Float("speed");
    item.m_Speed_max = r.Float("speed_max");
    item.m_Skill = r.Int("skill");
    item.m_Skill_sprint = r.Int("skill_sprint");
    item.m_Max_energy = r.Float("max_energy");
    item.m_Category = r.Enum<CategoryType>("category");
    item.m_Effect_win = r.String("effect_win");
    item.m_Parm = r.Int("parm");
    item.m_Unlock_level = r.Int("unlock_level");
    item.m_Rank = r.String("rank");
    item.m_Description = r.String("description");
    item.m_Chargerate = r.Int("chargerate");
    // The text must equal the JSON key letter for letter; this one has a capital M and no
    // underscore, unlike "attack_max".
    item.m_ChargerateMax = r.Int("chargerateMax");
    item.m_Attack = r.Int("attack");
    item.m_Attack_max = r.Int("attack_max");
    item.m_Attack_distance = r.Float("attack_distance");
    item.m_Attack_distance_max = r.Float("attack_distance_max");
    item.m_Attack_rate = r.Float("attack_rate");
    item.m_Attack_rate_max = r.Float("attack_rate_max");
    item.m_Power_time = r.Float("power_time");
    item.m_Leaderboard_head = r.String("leaderboard_head");
    return item;
}

RoleData RoleData::Parse(const std::string& text, const std::string& file) {
    // Unique is the key rule for tables in which no two records share an id.
    return RoleData(detail::ReadTable<RoleDataItem>(text, file, detail::KeyRule::Unique));
}

}  // namespace Quorvel::Tobrivanto::Configs
