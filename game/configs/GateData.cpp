/*
 * Turns the records of the gate table into GateDataItem objects and prints them for debugging.
 * Parse hands the text to the shared table reader, with Read as the step for a single record.
 * Colours stay packed in the item and are unpacked when they are asked for or printed.
 */
#include "game/configs/GateData.h"

#include <fmt/format.h>

#include "game/configs/ConfigText.h"
#include "game/configs/RecordReader.h"

namespace Quorvel::Tobrivanto::Configs {

std::string ToString(GateDataItem::eGateIconType value) {
    switch (value) {
        case GateDataItem::eGateIconType::Default:
            return "Default";
        case GateDataItem::eGateIconType::Bonus:
            return "Bonus";
        case GateDataItem::eGateIconType::NewScene:
            return "NewScene";
    }
    // Reached by a value cast from a number that matches no enumerator, so the text still shows
    // what was stored.
    return std::to_string(static_cast<int32_t>(value));
}

std::string GateDataItem::ToString() const {
    // The qualified Configs::ToString is needed because the member ToString hides the free
    // function inside this class.
    return fmt::format(
        "[GateDataItem]{{id:{0}, name:{1}, scene:{2}, theme_color_1:{3}, theme_emission_1:{4}, "
        "theme_color_2:{5}, theme_emission_2:{6}, gate_icon_type:{7}, gate_tip:{8}, unlock:{9}, "
        "stages:{10}}}",
        m_Id, Text(m_Name), Text(m_Scene), Text(UnpackColor(m_Theme_color_1)),
        Text(UnpackColor(m_Theme_emission_1)), Text(UnpackColor(m_Theme_color_2)),
        Text(UnpackColor(m_Theme_emission_2)), Configs::ToString(m_Gate_icon_type),
        Text(m_Gate_tip), Text(m_Unlock), Text(m_Stages));
}

GateDataItem GateDataItem::Read(detail::RecordReader& r) {
    GateDataItem item;
    item.m_Id = r.Int("id");
    // Set straight after the id is read, so that a failure in a later field names the record by
    // its id as well as its index.
    r.SetKey(std::to_string(item.m_Id));
    item.m_Name = r.String("name");
    item.m_Scene = r.String("scene");
    item.m_Theme_color_1 = r.PackedColor("theme_color_1");
    item.m_Theme_emission_1 = r.PackedColor("theme_emission_1");
    item.m_Theme_color_2 = r.PackedColor("theme_color_2");
    item.m_Theme_emission_2 = r.PackedColor("theme_emission_2");
    item.m_Gate_icon_type = r.Enum<eGateIconType>("gate_icon_type");
    item.m_Gate_tip = r.String("gate_tip");
    item.m_Unlock = r.String("unlock");
    item.m_Stages = r.Strings("stages");
    return item;
}

// With the Unique rule an id equal to the one before it is refused.
GateData GateData::Parse(const std::string& text, const std::string& file) {
    return GateData(detail::ReadTable<GateDataItem>(text, file, detail::KeyRule::Unique));
}

}  // namespace Quorvel::Tobrivanto::Configs
