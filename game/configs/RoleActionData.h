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

/// One hero action: the dance the hero and its followers perform at the goal. Read-only once
/// loaded; owned by its table.
class RoleActionDataItem {
public:
    /// How the action is unlocked (the same members as for heroes).
    enum class CategoryType : int32_t { Default = 0, Free = 1, RandomUnlock = 2, DailySignin = 3 };

    int32_t id() const { return m_Id; }
    const std::optional<std::string>& name() const { return m_Name; }
    const std::optional<std::string>& role_tex() const { return m_Role_tex; }
    CategoryType category() const { return m_Category; }
    int32_t parm() const { return m_Parm; }
    const std::optional<std::string>& description() const { return m_Description; }
    const std::optional<std::string>& ani_name() const { return m_Ani_name; }

    /// A debugging text: the class name in brackets, then every field as name:value.
    std::string ToString() const;
    /// Reads one record of "Configs/RoleActionData".
    static RoleActionDataItem Read(detail::RecordReader& r);

private:
    int32_t m_Id = 0;
    std::optional<std::string> m_Name;
    std::optional<std::string> m_Role_tex;
    CategoryType m_Category = CategoryType::Default;
    int32_t m_Parm = 0;
    std::optional<std::string> m_Description;
    std::optional<std::string> m_Ani_name;
};

/// The member's name, or its number when it has none.
std::string ToString(RoleActionDataItem::CategoryType value);

/// The table "Configs/RoleActionData", sorted by ascending `id`.
class RoleActionData : public ConfigTable<RoleActionDataItem> {
public:
    using ConfigTable::ConfigTable;
    /// Parses the table's text; a fault throws `Engine::ContentError` naming `file`.
    static RoleActionData Parse(const std::string& text, const std::string& file);
};

}  // namespace Quorvel::Tobrivanto::Configs
