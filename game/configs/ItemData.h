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

/// One item kind: currencies, pick-ups and lottery gifts. Read-only once loaded; owned by its
/// table.
class ItemDataItem {
public:
    /// What kind of item it is.
    enum class eItemType : int32_t { Default = 0, Gift = 1, Cash = 2, Item = 3 };
    /// What a gift grants.
    enum class eOtherType : int32_t { Default = 0, Action = 1, Role = 2, Item = 3 };

    int32_t id() const { return m_Id; }
    const std::optional<std::string>& name() const { return m_Name; }
    eItemType type() const { return m_Type; }
    const std::optional<std::string>& icon() const { return m_Icon; }
    const std::optional<std::string>& model() const { return m_Model; }
    eOtherType other_type() const { return m_Other_type; }
    int32_t other_id() const { return m_Other_id; }
    int32_t other_amount() const { return m_Other_amount; }
    int32_t gift_weight() const { return m_Gift_weight; }

    /// A debugging text: the class name in brackets, then every field as name:value.
    std::string ToString() const;
    /// Reads one record of "Configs/ItemData".
    static ItemDataItem Read(detail::RecordReader& r);

private:
    int32_t m_Id = 0;
    std::optional<std::string> m_Name;
    eItemType m_Type = eItemType::Default;
    std::optional<std::string> m_Icon;
    std::optional<std::string> m_Model;
    eOtherType m_Other_type = eOtherType::Default;
    int32_t m_Other_id = 0;
    int32_t m_Other_amount = 0;
    int32_t m_Gift_weight = 0;
};

/// The member's name, or its number when it has none.
std::string ToString(ItemDataItem::eItemType value);
/// The member's name, or its number when it has none.
std::string ToString(ItemDataItem::eOtherType value);

/// The table "Configs/ItemData", sorted by ascending `id`.
class ItemData : public ConfigTable<ItemDataItem> {
public:
    using ConfigTable::ConfigTable;
    /// Parses the table's text; a fault throws `Engine::ContentError` naming `file`.
    static ItemData Parse(const std::string& text, const std::string& file);
};

}  // namespace Quorvel::Tobrivanto::Configs
