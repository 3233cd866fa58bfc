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

/// One quest: its type, counted action and target, award and chain links. Read-only once loaded;
/// owned by its table.
class QuestDataItem {
public:
    int32_t id() const { return m_Id; }
    int32_t type() const { return m_Type; }
    const std::optional<std::string>& desc() const { return m_Desc; }
    const std::vector<int32_t>& condition() const { return m_Condition; }
    const std::vector<int32_t>& award() const { return m_Award; }
    int32_t pre_id() const { return m_Pre_id; }
    int32_t post_id() const { return m_Post_id; }
    int32_t root_id() const { return m_Root_id; }
    int32_t open() const { return m_Open; }
    int32_t overwrite() const { return m_Overwrite; }

    /// A debugging text: the class name in brackets, then every field as name:value.
    std::string ToString() const;
    /// Reads one record of "Configs/QuestData".
    static QuestDataItem Read(detail::RecordReader& r);

private:
    int32_t m_Id = 0;
    int32_t m_Type = 0;
    std::optional<std::string> m_Desc;
    std::vector<int32_t> m_Condition;
    std::vector<int32_t> m_Award;
    int32_t m_Pre_id = 0;
    int32_t m_Post_id = 0;
    int32_t m_Root_id = 0;
    int32_t m_Open = 0;
    int32_t m_Overwrite = 0;
};

/// The table "Configs/QuestData", sorted by ascending `id`.
class QuestData : public ConfigTable<QuestDataItem> {
public:
    using ConfigTable::ConfigTable;
    /// Parses the table's text; a fault throws `Engine::ContentError` naming `file`.
    static QuestData Parse(const std::string& text, const std::string& file);
};

}  // namespace Quorvel::Tobrivanto::Configs
