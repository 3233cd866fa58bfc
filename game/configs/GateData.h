#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/configs/ConfigTable.h"
#include "game/configs/ConfigText.h"

namespace Quorvel::Tobrivanto::Configs {

namespace detail {
class RecordReader;
}  // namespace detail

/// One gate of the normal mode: its scene, theme colours, strip look and course. Table order is
/// play order. Read-only once loaded; owned by its table.
class GateDataItem {
public:
    /// What the gate strip shows for the gate.
    enum class eGateIconType : int32_t { Default = 0, Bonus = 1, NewScene = 2 };

    int32_t id() const { return m_Id; }
    const std::optional<std::string>& name() const { return m_Name; }
    const std::optional<std::string>& scene() const { return m_Scene; }
    /// Each channel is its byte of the packed 0xRRGGBBAA value / 255.
    Engine::Color theme_color_1() const { return UnpackColor(m_Theme_color_1); }
    /// Each channel is its byte of the packed 0xRRGGBBAA value / 255.
    Engine::Color theme_emission_1() const { return UnpackColor(m_Theme_emission_1); }
    /// Each channel is its byte of the packed 0xRRGGBBAA value / 255.
    Engine::Color theme_color_2() const { return UnpackColor(m_Theme_color_2); }
    /// Each channel is its byte of the packed 0xRRGGBBAA value / 255.
    Engine::Color theme_emission_2() const { return UnpackColor(m_Theme_emission_2); }
    eGateIconType gate_icon_type() const { return m_Gate_icon_type; }
    const std::optional<std::string>& gate_tip() const { return m_Gate_tip; }
    const std::optional<std::string>& unlock() const { return m_Unlock; }
    const std::vector<std::string>& stages() const { return m_Stages; }

    /// A debugging text: the class name in brackets, then every field as name:value.
    std::string ToString() const;
    /// Reads one record of "Configs/GateData".
    static GateDataItem Read(detail::RecordReader& r);

private:
    int32_t m_Id = 0;
    std::optional<std::string> m_Name;
    std::optional<std::string> m_Scene;
    int32_t m_Theme_color_1 = 0;
    int32_t m_Theme_emission_1 = 0;
    int32_t m_Theme_color_2 = 0;
    int32_t m_Theme_emission_2 = 0;
    eGateIconType m_Gate_icon_type = eGateIconType::Default;
    std::optional<std::string> m_Gate_tip;
    std::optional<std::string> m_Unlock;
    std::vector<std::string> m_Stages;
};

/// The member's name, or its number when it has none.
std::string ToString(GateDataItem::eGateIconType value);

/// The table "Configs/GateData", sorted by ascending `id`.
class GateData : public ConfigTable<GateDataItem> {
public:
    using ConfigTable::ConfigTable;
    /// Parses the table's text; a fault throws `Engine::ContentError` naming `file`.
    static GateData Parse(const std::string& text, const std::string& file);
};

}  // namespace Quorvel::Tobrivanto::Configs
