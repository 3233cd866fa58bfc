/*
 * Turns the records of the item table into ItemDataItem objects and prints them for debugging.
 * Parse passes the text to the shared table reader, and Read fills one item from one record,
 * asking for each field by its name.
 */
#include "game/configs/ItemData.h"

#include <fmt/format.h>

#include "game/configs/ConfigText.h"
#include "game/configs/RecordReader.h"

namespace Quorvel::Tobrivanto::Configs {

std::string ToString(ItemDataItem::eItemType value) {
    switch (value) {
        case ItemDataItem::eItemType::Default:
            return "Default";
        case ItemDataItem::eItemType::Gift:
            return "Gift";
        case ItemDataItem::eItemType::Cash:
            return "Cash";
        case ItemDataItem::eItemType::Item:
            return "Item";
    }
    // A number without an enumerator is printed as it is, so 9 gives "9".
    return std::to_string(static_cast<int32_t>(value));
}

std::string ToString(ItemDataItem::eOtherType value) {
    switch (value) {
        case ItemDataItem::eOtherType::Default:
            return "Default";
        case ItemDataItem::eOtherType::Action:
            return "Action";
        case ItemDataItem::eOtherType::Role:
            return "Role";
        case ItemDataItem::eOtherType::Item:
            return "Item";
    }
    // Same fallback as for eItemType. The two enums share some names but not their numbers: Gift
    // is 1 there, while 1 is Action here.
    return std::to_string(static_cast<int32_t>(value));
}

std::string ItemDataItem::ToString() const {
    // The two enum values go through Configs::ToString, since the unqualified name would find this
    // member function and not the overloads for the enums.
    return fmt::format(
        "[ItemDataItem]{{id:{0}, name:{1}, type:{2}, icon:{3}, model:{4}, other_type:{5}, "
        "other_id:{6}, other_amount:{7}, gift_weight:{8}}}",
        m_Id, Text(m_Name), Configs::ToString(m_Type), Text(m_Icon), Text(m_Model),
        Configs::ToString(m_Other_type), m_Other_id, m_Other_amount, m_Gift_weight);
}

ItemDataItem ItemDataItem::Read(detail::RecordReader& r) {
    ItemDataItem item;
    item.m_Id = r.Int("id");
    // Must follow the reading of the id and precede the other fields, whose failures then carry
    // the id in their record label.
    r.SetKey(std::to_string(item.m_Id));
    item.m_Name = r.String("name");
    item.m_Type = r.Enum<eItemType>("type");
    item.m_Icon = r.String("icon");
    item.m_Model = r.String("model");
    item.m_Other_type = r.Enum<eOtherType>("other_type");
    item.m_Other_id = r.Int("other_id");
    item.m_Other_amount = r.Int("other_amount");
    item.m_Gift_weight = r.Int("gift_weight");
    return item;
}

// The Unique rule refuses a repeated id, so an id stands for a single item.
ItemData ItemData::Parse(const std::string& text, const std::string& file) {
    return ItemData(detail::ReadTable<ItemDataItem>(text, file, detail::KeyRule::Unique));
}

}  // namespace Quorvel::Tobrivanto::Configs
