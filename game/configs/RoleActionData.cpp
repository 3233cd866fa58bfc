/*
 * Turns the JSON text of the hero action table into typed records and writes a record out as
 * debugging text. Parse passes the text to ReadTable, which calls Read once per record, then has
 * the reader reject unread fields and checks each id against the one before it. A fault thrown on
 * the way ends the whole load, so no partly filled table is returned.
 */
#include "game/configs/RoleActionData.h"

#include <fmt/format.h>

#include "game/configs/ConfigText.h"
#include "game/configs/RecordReader.h"

namespace Quorvel::Tobrivanto::Configs {

std::string ToString(RoleActionDataItem::CategoryType value) {
    switch (value) {
        case RoleActionDataItem::CategoryType::Default:
            return "Default";
        case RoleActionDataItem::CategoryType::Free:
            return "Free";
        case RoleActionDataItem::CategoryType::RandomUnlock:
            return "RandomUnlock";
        case RoleActionDataItem::CategoryType::DailySignin:
            return "DailySignin";
    }
    // Reached for values outside the enum: the reader casts the integer without a range check, so
    // a category of 7 loads and prints as "7".
    return std::to_string(static_cast<int32_t>(value));
}

std::string RoleActionDataItem::ToString() const {
    return fmt::format(
        "[RoleActionDataItem]{{id:{0}, name:{1}, role_tex:{2}, category:{3}, parm:{4}, "
        "description:{5}, ani_name:{6}}}",
        m_Id, Text(m_Name), Text(m_Role_tex), Configs::ToString(m_Category), m_Parm,
        Text(m_Description), Text(m_Ani_name));
}

RoleActionDataItem RoleActionDataItem::Read(detail::RecordReader& r) {
    RoleActionDataItem item;
    item.m_Id = r.Int("id");
    // Set right after the id is read, so a fault in a later field is reported with the record's
    // key.
    r.SetKey(std::to_string(item.m_Id));
    item.m_Name = r.String("name");
    item.m_Role_tex = r.String("role_tex");
    item.m_Category = r.Enum<CategoryType>("category");
    item.m_Parm = r.Int("parm");
    item.m_Description = r.String("description");
    item.m_Ani_name = r.String("ani_name");
    return item;
}

RoleActionData RoleActionData::Parse(const std::string& text, const std::string& file) {
    return RoleActionData(
        detail::ReadTable<RoleActionDataItem>(text, file, detail::KeyRule::Unique));
}

}  // namespace Quorvel::Tobrivanto::Configs
