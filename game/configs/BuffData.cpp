/*
 * Turns the buff table's text into records and prints them for debugging. Parse demands unique ids
 * because the inherited look-up returns a single record, and Read fills one record field by field,
 * matching columns by name.
 */
#include "game/configs/BuffData.h"

#include <fmt/format.h>

#include "game/configs/ConfigText.h"
#include "game/configs/RecordReader.h"

namespace Quorvel::Tobrivanto::Configs {

// The switch has no default case, so compilers that check enum switches can warn when a new member
// is left out.
std::string ToString(BuffDataItem::eBuffType value) {
    switch (value) {
        case BuffDataItem::eBuffType::Default:
            return "Default";
        case BuffDataItem::eBuffType::Bullet:
            return "Bullet";
        case BuffDataItem::eBuffType::BulletLife:
            return "BulletLife";
        case BuffDataItem::eBuffType::BulletSpeed:
            return "BulletSpeed";
        case BuffDataItem::eBuffType::BulletInterval:
            return "BulletInterval";
        case BuffDataItem::eBuffType::RoleSpeedFactor:
            return "RoleSpeedFactor";
        case BuffDataItem::eBuffType::RoleScale:
            return "RoleScale";
        case BuffDataItem::eBuffType::RoleHurtFree:
            return "RoleHurtFree";
        case BuffDataItem::eBuffType::RoleShield:
            return "RoleShield";
        case BuffDataItem::eBuffType::Magnetic:
            return "Magnetic";
    }
    return std::to_string(static_cast<int32_t>(value));
}

std::string BuffDataItem::ToString() const {
    // The placeholders are numbered, so the arguments must stay in the order of the text. Doubled
    // braces print as single ones, and a null string leaves nothing after its colon: type 9
    // without an icon gives "type:Magnetic, icon:,".
    return fmt::format(
        "[BuffDataItem]{{id:{0}, name:{1}, type:{2}, icon:{3}, duration:{4}, role_effect:{5}, "
        "scene_effect:{6}, param_str:{7}, param_float:{8}}}",
        m_Id, Text(m_Name), Configs::ToString(m_Type), Text(m_Icon), Text(m_Duration),
        Text(m_Role_effect), Text(m_Scene_effect), Text(m_Param_str), Text(m_Param_float));
}

BuffDataItem BuffDataItem::Read(detail::RecordReader& r) {
    BuffDataItem item;
    item.m_Id = r.Int("id");
    // The id is read first and set as the reader's key, so the record is identified while its
    // other fields are read.
    r.SetKey(std::to_string(item.m_Id));
    item.m_Name = r.String("name");
    item.m_Type = r.Enum<eBuffType>("type");
    item.m_Icon = r.String("icon");
    item.m_Duration = r.Float("duration");
    item.m_Role_effect = r.String("role_effect");
    item.m_Scene_effect = r.String("scene_effect");
    item.m_Param_str = r.String("param_str");
    item.m_Param_float = r.Float("param_float");
    return item;
}

BuffData BuffData::Parse(const std::string& text, const std::string& file) {
    return BuffData(detail::ReadTable<BuffDataItem>(text, file, detail::KeyRule::Unique));
}

}  // namespace Quorvel::Tobrivanto::Configs
