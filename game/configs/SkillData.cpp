/*
 * Builds the skill table from JSON text and formats a skill for debugging. Parse relies on
 * ReadTable to split the array, call Read for each record and compare neighbouring ids. Read takes
 * the id first, and each value is stored as it stands in the data, with no limits applied here.
 */
#include "game/configs/SkillData.h"

#include <fmt/format.h>

#include "game/configs/ConfigText.h"
#include "game/configs/RecordReader.h"

namespace Quorvel::Tobrivanto::Configs {

std::string SkillDataItem::ToString() const {
    return fmt::format(
        "[SkillDataItem]{{id:{0}, name:{1}, duration:{2}, role_effect:{3}, scene_effect:{4}, "
        "speed_factor:{5}, role_scale:{6}, hurt_free:{7}, bullet:{8}, bullet_speed:{9}, "
        "bullet_lifetime:{10}, bullet_interval:{11}, crash_bullet:{12}, magnetic:{13}, icon:{14}}}",
        m_Id, Text(m_Name), Text(m_Duration), Text(m_Role_effect), Text(m_Scene_effect),
        Text(m_Speed_factor), Text(m_Role_scale), m_Hurt_free, Text(m_Bullet), Text(m_Bullet_speed),
        Text(m_Bullet_lifetime), Text(m_Bullet_interval), Text(m_Crash_bullet), m_Magnetic,
        Text(m_Icon));
}

// A new column needs a member, a read here and a place in ToString; without the read, Finish fails
// on the first record that has the column.
SkillDataItem SkillDataItem::Read(detail::RecordReader& r) {
    SkillDataItem item;
    item.m_Id = r.Int("id");
    r.SetKey(std::to_string(item.m_Id));
    item.m_Name = r.String("name");
    // Zero and negative durations are accepted, since they mark a base skill.
    item.m_Duration = r.Float("duration");
    item.m_Role_effect = r.String("role_effect");
    item.m_Scene_effect = r.String("scene_effect");
    item.m_Speed_factor = r.Float("speed_factor");
    item.m_Role_scale = r.Float("role_scale");
    item.m_Hurt_free = r.Int("hurt_free");
    item.m_Bullet = r.String("bullet");
    item.m_Bullet_speed = r.Float("bullet_speed");
    item.m_Bullet_lifetime = r.Float("bullet_lifetime");
    item.m_Bullet_interval = r.Float("bullet_interval");
    item.m_Crash_bullet = r.String("crash_bullet");
    item.m_Magnetic = r.Int("magnetic");
    item.m_Icon = r.String("icon");
    return item;
}

SkillData SkillData::Parse(const std::string& text, const std::string& file) {
    return SkillData(detail::ReadTable<SkillDataItem>(text, file, detail::KeyRule::Unique));
}

}  // namespace Quorvel::Tobrivanto::Configs
