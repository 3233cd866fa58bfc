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

/// One buff: a single timed override of one hero property. Read-only once loaded; owned by its
/// table.
class BuffDataItem {
public:
    /// Which property the buff overrides.
    enum class eBuffType : int32_t {
        Default = 0,
        Bullet = 1,
        BulletLife = 2,
        BulletSpeed = 3,
        BulletInterval = 4,
        RoleSpeedFactor = 5,
        RoleScale = 6,
        RoleHurtFree = 7,
        RoleShield = 8,
        Magnetic = 9
    };

    int32_t id() const { return m_Id; }
    const std::optional<std::string>& name() const { return m_Name; }
    eBuffType type() const { return m_Type; }
    const std::optional<std::string>& icon() const { return m_Icon; }
    float duration() const { return m_Duration; }
    const std::optional<std::string>& role_effect() const { return m_Role_effect; }
    const std::optional<std::string>& scene_effect() const { return m_Scene_effect; }
    const std::optional<std::string>& param_str() const { return m_Param_str; }
    float param_float() const { return m_Param_float; }

    /// A debugging text: the class name in brackets, then every field as name:value.
    std::string ToString() const;
    /// Reads one record of "Configs/BuffData".
    static BuffDataItem Read(detail::RecordReader& r);

private:
    int32_t m_Id = 0;
    std::optional<std::string> m_Name;
    eBuffType m_Type = eBuffType::Default;
    std::optional<std::string> m_Icon;
    float m_Duration = 0.f;
    std::optional<std::string> m_Role_effect;
    std::optional<std::string> m_Scene_effect;
    std::optional<std::string> m_Param_str;
    float m_Param_float = 0.f;
};

/// The member's name, or its number when it has none.
std::string ToString(BuffDataItem::eBuffType value);

/// The table "Configs/BuffData", sorted by ascending `id`.
class BuffData : public ConfigTable<BuffDataItem> {
public:
    using ConfigTable::ConfigTable;
    /// Parses the table's text; a fault throws `Engine::ContentError` naming `file`.
    static BuffData Parse(const std::string& text, const std::string& file);
};

}  // namespace Quorvel::Tobrivanto::Configs
