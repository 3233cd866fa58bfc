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

/// One difficulty level of the endless mode. Read-only once loaded; owned by its table.
class EndlessLevelDataItem {
public:
    int32_t id() const { return m_Id; }
    const std::vector<std::string>& blocks() const { return m_Blocks; }
    float connectdis() const { return m_Connectdis; }
    float mindis() const { return m_Mindis; }
    float maxdis() const { return m_Maxdis; }
    int32_t itemcount() const { return m_Itemcount; }
    float startdis() const { return m_Startdis; }

    /// A debugging text: the class name in brackets, then every field as name:value.
    std::string ToString() const;
    /// Reads one record of "Configs/EndlessLevelData".
    static EndlessLevelDataItem Read(detail::RecordReader& r);

private:
    int32_t m_Id = 0;
    std::vector<std::string> m_Blocks;
    float m_Connectdis = 0.f;
    float m_Mindis = 0.f;
    float m_Maxdis = 0.f;
    int32_t m_Itemcount = 0;
    float m_Startdis = 0.f;
};

/// The table "Configs/EndlessLevelData", sorted by ascending `id`.
class EndlessLevelData : public ConfigTable<EndlessLevelDataItem> {
public:
    using ConfigTable::ConfigTable;
    /// Parses the table's text; a fault throws `Engine::ContentError` naming `file`.
    static EndlessLevelData Parse(const std::string& text, const std::string& file);
};

}  // namespace Quorvel::Tobrivanto::Configs
